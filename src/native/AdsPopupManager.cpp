/*
 * Keeps one ad bridge for the whole program and supplies its two implementations. The placeholder
 * draws a banner inside the running scene's game root and finds it again by tag. The simulated
 * network keeps its own views, lets a full-screen request wait on a main-loop timer, and reports
 * showing and closing through the registered callback. Taps on a view come back through its button
 * handler into close, which sends the matching event. Since scenes change underneath, a frame job
 * moves the network's views to whichever scene is running.
 */
#include "native/AdsPopupManager.h"

#include <algorithm>

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "native/Global.h"
#include "native/MainLoop.h"
#include "native/Overlay.h"
#include "native/Panel.h"

namespace ads {
namespace {
// Empty until install or the first sharedManager call fills it.
std::unique_ptr<AdsPopupManager>& slot() {
    static std::unique_ptr<AdsPopupManager> m;
    return m;
}

eng::Node* desktopRoot() {
    auto* d = eng::Director::peekInstance();
    return d ? overlay::rootOf(d->getRunningScene()) : nullptr;
}
// Where an existing rectangle lives: the scene's first game child. Hiding must work even
// after something else joined the scene.
eng::Node* desktopBanner() {
    auto* d = eng::Director::peekInstance();
    eng::Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene) return nullptr;
    // The search ends at the first child that is not an overlay, with or without a banner in it;
    // later children are not looked at.
    for (auto& c : scene->getChildren())
        if (!overlay::is(c.get())) return c->getChildByTag(DesktopAdsPlaceholder::kBannerTag);
    return nullptr;
}
} // namespace

// Falls back to the placeholder when nothing is installed, also after install was given null. The
// reference is good until the next install, which destroys the manager it points to.
AdsPopupManager& AdsPopupManager::sharedManager() {
    auto& m = slot();
    if (!m) m = std::make_unique<DesktopAdsPlaceholder>();
    return *m;
}

void AdsPopupManager::install(std::unique_ptr<AdsPopupManager> m) { slot() = std::move(m); }

// --- desktop placeholder ------------------------------------------------------------------

namespace {
// The band alone reads as part of the art; a frame and a label say it is an advertisement's
// place. They are the band's children, which keep their own opacity.
void labelBannerPlace(eng::Node* band) {
    const eng::Size s = band->getContentSize();
    const float edge = 4;
    const eng::Color4B red{220, 0, 0, 255};
    // Bottom, top, left and right strips, placed by their lower left corners: on a band 100 high
    // the top strip starts at y = 96.
    for (eng::Rect r : {eng::Rect(0, 0, s.width, edge), eng::Rect(0, s.height - edge, s.width, edge),
                        eng::Rect(0, 0, edge, s.height), eng::Rect(s.width - edge, 0, edge, s.height)}) {
        auto strip = overlay::Panel::create(r.size, red);
        strip->setPosition(r.origin);
        band->addChild(strip, 1);
    }
    // Text sizes follow the band's height: at 100 the title is 30, the note 18 and the padding
    // below 8.
    auto title = eng::Label::create("ADVERTISEMENT", overlay::kBoldFont, s.height * 0.3f);
    auto note = eng::Label::create("banner's place (desktop preview)", overlay::kFont, s.height * 0.18f);
    // Without both labels the band keeps its frame but gets no card.
    if (!title || !note) return;
    title->setColor(eng::Color3B{180, 0, 0});
    note->setColor(eng::Color3B{120, 0, 0});
    const float pad = s.height * 0.08f;
    const eng::Size tag(std::max(title->getContentSize().width, note->getContentSize().width) + 4 * pad,
                        title->getContentSize().height + note->getContentSize().height + 2 * pad);
    auto card = overlay::Panel::create(tag, eng::Color4B{255, 255, 255, 235});
    card->setPosition((s.width - tag.width) / 2, (s.height - tag.height) / 2);
    // Labels are placed by their centres. The card is exactly both text heights plus two pads
    // high, so the title sits directly on the note.
    title->setPosition(tag.width / 2, tag.height - pad - title->getContentSize().height / 2);
    note->setPosition(tag.width / 2, pad + note->getContentSize().height / 2);
    card->addChild(title);
    card->addChild(note);
    band->addChild(card, 2);
}
} // namespace

// Builds the banner once per game root: a repeated call finds it by its tag and makes it visible
// again, so bands do not pile up. A root without one gets a new band.
void DesktopAdsPlaceholder::showBannerAd() {
    // A player's game draws no stand-in: there is no banner at all.
    if (!G::adStandIns) {
        if (!saidNoBanner_) eng::log("DesktopAds: no banner stand-in (--ad-stand-ins on draws one)");
        saidNoBanner_ = true;
        return;
    }
    eng::Node* root = desktopRoot();
    if (!root) return;
    if (eng::Node* banner = root->getChildByTag(kBannerTag)) {
        banner->setVisible(true);
        return;
    }
    const float h = G::iOSValue2(100.f, 90.f);
    auto banner = eng::ColorLayer::create(eng::Color4B{255, 0, 0, 255}, G::canvasSize.width, h);
    // The y axis points up, so the canvas top less the band's height puts the band flush with the
    // upper edge: origin 0, canvas 960 and height 100 give y = 860.
    banner->setPosition(G::canvasOrigin.x, G::canvasOrigin.y + G::canvasSize.height - h);
    labelBannerPlace(banner.get());
    root->addChild(banner, kBannerZOrder, kBannerTag);
    banner->setOpacity(50);
}

// Hides the node instead of removing it, so that showBannerAd can find it by its tag and reuse it.
void DesktopAdsPlaceholder::hideBannerAd() {
    if (eng::Node* banner = desktopBanner()) banner->setVisible(false);
}

bool DesktopAdsPlaceholder::bannerIsShowing() {
    eng::Node* banner = desktopBanner();
    return banner && banner->isVisible();
}

// --- simulated network ----------------------------------------------------------------------

namespace {
// One native view: a node kept above whatever scene runs.
class AdView : public overlay::ModalView {
  public:
    // The kind has to be set before build runs, because build chooses the layout from it.
    static eng::Ref<AdView> create(SimulatedAdNetwork::Kind kind, std::function<void(int button)> tapped) {
        eng::Ref<AdView> v(new AdView);
        v->kind_ = kind;
        v->tapped_ = std::move(tapped);
        overlay::mark(v.get());
        v->build();
        return v;
    }
    void onEnter() override {
        eng::Node::onEnter();
        if (kind_ != SimulatedAdNetwork::Kind::None) takeInput(); // the banner takes no touches
    }

  private:
    // A tap closes (and frees) this view: the handler runs from a copy.
    void onButton(int index) override {
        // The banner strip is created with a null handler.
        if (!tapped_) return;
        auto tap = tapped_;
        tap(index);
    }
    // Back closes the view by its last button (news blast: Cancel).
    void onKey(eng::KeyCode k) override {
        // Button indexes start at 0: a news blast has two, so Back presses index 1; the other
        // full-screen kinds have one, so Back presses their X at index 0.
        if (k == eng::KeyCode::Back && buttonCount() > 0) onButton(int(buttonCount()) - 1);
    }
    // The order of the addButton calls decides the index the handler receives, and present treats
    // index 0 as OK. Putting Cancel before OK would swap the two news blast events.
    void build() {
        using K = SimulatedAdNetwork::Kind;
        eng::Size vis = eng::Director::getInstance().getVisibleSize();
        // Kind::None doubles as the mark of the banner strip, which has no buttons.
        if (kind_ == K::None) { // banner strip over the top of the canvas
            const float h = G::iOSValue2(100.f, 90.f);
            setContentSize(eng::Size(G::canvasSize.width, h));
            setPosition(G::canvasOrigin.x, G::canvasOrigin.y + G::canvasSize.height - h);
            addChild(overlay::Panel::create(getContentSize(), eng::Color4B{30, 30, 30, 230}));
            addText("Simulated banner ad", 28, getContentSize().width / 2, h / 2);
            return;
        }
        setContentSize(vis);
        addChild(overlay::Panel::create(vis, eng::Color4B{20, 24, 40, 255}));
        const char* title = kind_ == K::Interstitial   ? "Simulated interstitial ad"
                            : kind_ == K::CrossPromote ? "Simulated cross-promotion ad"
                            : kind_ == K::NewsBlast    ? "Simulated news blast"
                                                       : "Simulated banner landing page";
        // Wrapped inside the screen less a margin: a phone in portrait is narrower than the line.
        if (auto l = eng::Label::create(title, overlay::kBoldFont, 40, eng::Size(vis.width - 2 * kTextMargin, 150),
                                        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER)) {
            l->setPosition(vis.width / 2, vis.height * 0.6f);
            addChild(l, 2);
        }
        if (kind_ == K::NewsBlast) {
            // Positions are lower left corners: OK covers centre - 170 to centre - 20 and Cancel
            // centre + 20 to centre + 170, a pair centred with a gap of 40.
            addButton("OK", eng::Vec2(vis.width / 2 - 170, vis.height * 0.3f), eng::Size(150, 70));
            addButton("Cancel", eng::Vec2(vis.width / 2 + 20, vis.height * 0.3f), eng::Size(150, 70));
        } else {
            // An 80 wide button starting 100 from the edge leaves a margin of 20 at the right and
            // the top.
            addButton("X", eng::Vec2(vis.width - 100, vis.height - 100), eng::Size(80, 80));
        }
    }
    void addText(const std::string& text, float size, float x, float y) {
        if (auto l = eng::Label::create(text, overlay::kBoldFont, size)) {
            l->setPosition(x, y);
            addChild(l, 2);
        }
    }
    void addButton(const std::string& text, eng::Vec2 at, eng::Size size) {
        auto b = overlay::Panel::create(size, eng::Color4B{230, 230, 230, 255});
        b->setPosition(at);
        if (auto l = eng::Label::create(text, overlay::kBoldFont, 30)) {
            l->setColor(eng::Color3B{30, 30, 30});
            l->setPosition(size.width / 2, size.height / 2);
            b->addChild(l);
        }
        addChild(b, 1);
        registerButton(b.get());
    }

    static constexpr float kTextMargin = 30;
    SimulatedAdNetwork::Kind kind_ = SimulatedAdNetwork::Kind::None;
    std::function<void(int)> tapped_;
};
} // namespace

// The network's state. A set full means a full-screen view is up, and fullKind tells which; a
// nonzero pendingTimer means a request is waiting for its delay. request refuses to start while
// either holds.
struct SimulatedAdNetwork::Impl {
    SimulatedAdNetwork* owner;
    Callback cb;
    eng::Ref<AdView> banner, full;
    Kind fullKind = Kind::None;
    bool bannerWanted = false;
    int pendingTimer = 0;
    // The timer's function holds this weakly and checks it before touching the Impl, which may be
    // gone by then.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    void emit(const std::string& event) {
        eng::log("simulated ads: %s", event.c_str());
        if (cb) cb(event, "");
    }
    // Native views float above every scene: follow the running scene.
    void rehome() {
        // Does nothing for a view already in the running scene, so it is cheap to run each frame.
        // With no running scene the views stay where they are until a later frame.
        auto* d = eng::Director::peekInstance();
        eng::Scene* scene = d ? d->getRunningScene() : nullptr;
        for (auto* v : {banner.get(), full.get()}) {
            if (!v || !scene || v->getParent() == scene) continue;
            eng::Ref<eng::Node> keep(v);
            // Removed without cleanup because the view goes on living in the next scene.
            if (v->getParent()) v->removeFromParentAndCleanup(false);
            // The full-screen view lies above the banner, and both lie below alerts, whose order
            // is 0x3fffffff.
            scene->addChild(keep, v == full.get() ? 0x3ffffff0 : 0x3fffffe0);
        }
    }
    static Impl*& current() {
        static Impl* c = nullptr;
        return c;
    }
    // The job captures nothing and looks up the current network each time it runs, so it may
    // outlast the network that added it.
    void watch() {
        mainloop::addFrameWork("simulated-ads", [] {
            if (Impl* c = current()) c->rehome();
        });
    }
    // A refused or unfilled request sends no event, just a log line. With the default delay of 1.2
    // s, a second request 0.5 s after the first is refused because the timer is still pending.
    void request(Kind kind) {
        if (full || pendingTimer) {
            eng::log("simulated ads: a full-screen ad is already up or on its way");
            return;
        }
        if (!owner->settings_.fill) {
            eng::log("simulated ads: no fill");
            return;
        }
        watch();
        std::weak_ptr<bool> w = alive;
        pendingTimer = mainloop::addTimer(owner->settings_.showDelay, [this, w, kind] {
            if (auto a = w.lock(); !a || !*a) return;
            pendingTimer = 0;
            present(kind);
        });
    }
    // The event goes out last, so a callback that asks showing() already gets the new kind.
    // Cross-promotion sends the same event name as an ordinary interstitial.
    void present(Kind kind) {
        fullKind = kind;
        full = AdView::create(kind, [this](int button) { owner->close(button == 0); });
        rehome();
        emit(kind == Kind::NewsBlast    ? "newsblastDidShow"
             : kind == Kind::BannerView ? "willPresentModalViewForBanner"
                                        : "interstitialDidShow");
    }
};

SimulatedAdNetwork::SimulatedAdNetwork(Settings s) : settings_(s), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    Impl::current() = impl_.get();
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    *impl_->alive = false;
    // A replacement is constructed before install destroys the old network, so current may already
    // point to the newer one and must then be left alone.
    if (Impl::current() == impl_.get()) Impl::current() = nullptr;
    if (impl_->pendingTimer) mainloop::cancelTimer(impl_->pendingTimer);
    // A scene holds its own reference to a view, and the full-screen view's handler points into
    // this Impl, so views have to leave the scene before the Impl goes.
    for (auto* v : {impl_->banner.get(), impl_->full.get()})
        if (v && v->getParent()) v->removeFromParentAndCleanup(true);
}

void SimulatedAdNetwork::setBannerAdPosition(int pos) { eng::log("simulated ads: banner position %d", pos); }
void SimulatedAdNetwork::configNormalAds(const std::string& banner, const std::string& interstitial) {
    eng::log("simulated ads: banner id \"%s\", interstitial id \"%s\"", banner.c_str(), interstitial.c_str());
}
void SimulatedAdNetwork::configCrossPromote(const std::string& id) {
    eng::log("simulated ads: cross-promotion id \"%s\"", id.c_str());
}
void SimulatedAdNetwork::registerScriptCallback(Callback cb) { impl_->cb = std::move(cb); }
void SimulatedAdNetwork::preloadAllAds() {
    eng::log("simulated ads: preloading (%s)", settings_.fill ? "fill" : "no fill");
}

// Creates the view on the first filled call and reuses it later. rehome is called directly so the
// banner need not wait for the next frame job.
void SimulatedAdNetwork::showBannerAd() {
    impl_->bannerWanted = true;
    if (!settings_.fill) return;
    if (!impl_->banner) impl_->banner = AdView::create(Kind::None, nullptr);
    impl_->banner->setVisible(true);
    impl_->watch();
    impl_->rehome();
}

void SimulatedAdNetwork::hideBannerAd() {
    impl_->bannerWanted = false;
    if (impl_->banner) impl_->banner->setVisible(false);
}

// A banner made while no scene was running has no parent yet and does not count as showing.
bool SimulatedAdNetwork::bannerIsShowing() {
    auto& b = impl_->banner;
    return b && b->isVisible() && b->getParent();
}

void SimulatedAdNetwork::showInterstitial() { impl_->request(Kind::Interstitial); }
void SimulatedAdNetwork::showInterstitialCrossPromote() { impl_->request(Kind::CrossPromote); }
void SimulatedAdNetwork::showNewsBlast() { impl_->request(Kind::NewsBlast); }

SimulatedAdNetwork::Kind SimulatedAdNetwork::showing() const { return impl_->full ? impl_->fullKind : Kind::None; }

// Empties full and fullKind before sending the event, so a callback can request the next ad
// straight away. The local reference keeps the view alive until the return, since the call may
// come from that view's own button. The ok value matters for a news blast alone; a request still
// waiting on its timer is not closed and gives false.
bool SimulatedAdNetwork::close(bool ok) {
    if (!impl_->full) return false;
    Kind kind = impl_->fullKind;
    eng::Ref<AdView> view = std::move(impl_->full);
    impl_->fullKind = Kind::None;
    if (view->getParent()) view->removeFromParentAndCleanup(true);
    impl_->emit(kind == Kind::NewsBlast    ? (ok ? "newsblastDidClickOK" : "newsblastDidClickCancel")
                : kind == Kind::BannerView ? "didDismissModalViewForBanner"
                                           : "interstitialDidDismiss");
    return true;
}

// Opens the landing page at once, without the delay that request applies.
bool SimulatedAdNetwork::tapBanner() {
    if (!bannerIsShowing() || impl_->full) return false;
    impl_->watch();
    impl_->present(Kind::BannerView);
    return true;
}

} // namespace ads
