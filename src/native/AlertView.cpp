/*
 * Builds modal dialogs and tracks the ones on screen in a stack whose last entry is the topmost.
 * showAlert takes the node prepared ahead if it still fits, or builds one, then pushes it and adds
 * it to the running scene. Buttons, keys and answerTop all end in choose, which takes the node off
 * the stack and out of the scene and posts the answer to the main loop. The query functions read
 * nothing but the stack.
 */
#include "native/AlertView.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "native/MainLoop.h"
#include "native/Overlay.h"
#include "native/Panel.h"

namespace alerts {
namespace {

using overlay::Panel;

class AlertNode;
// Plain pointers that own nothing: the scene keeps the nodes alive. choose and the destructor both
// erase their node, so no entry outlives it.
std::vector<AlertNode*>& stack() {
    static std::vector<AlertNode*> s;
    return s;
}

class AlertNode : public overlay::ModalView {
  public:
    static eng::Ref<AlertNode> create(const std::string& title, const std::string& message, const std::string& yes,
                                      const std::string& cancel, std::function<void(const std::string&)> answer) {
        eng::Ref<AlertNode> a(new AlertNode);
        a->answer_ = std::move(answer);
        a->message_ = message;
        overlay::mark(a.get());
        a->build(title, message, yes, cancel);
        return a;
    }

    // A prepared node is built with a null answer and gets the real one here, just before it is
    // shown.
    void setAnswer(std::function<void(const std::string&)> answer) { answer_ = std::move(answer); }

    void onEnter() override {
        eng::Node::onEnter();
        takeInput();
    }

    // Covers a dialog that goes away unanswered, for instance together with its scene. After
    // choose, or for a prepared node never shown, there is nothing to erase.
    ~AlertNode() override {
        auto& s = stack();
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }

    // Answers once; done_ turns later calls into no-ops. With a single button the result is
    // "alertViewYes" even for choose(false), as when Back is pressed.
    void choose(bool yes) {
        if (done_) return;
        done_ = true;
        std::string result = (yes || !twoButtons_) ? "alertViewYes" : "alertViewCancel";
        eng::log("alert answered: %s", result.c_str());
        auto answer = std::move(answer_);
        auto& s = stack();
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        // Removal may drop the scene's reference, the last one, while this method is still
        // running.
        eng::Ref<AlertNode> keep(this);
        removeFromParentAndCleanup(true);
        // Posted instead of called, so the answer runs after the present input handling, with this
        // dialog already gone, and may itself show another alert.
        if (answer) mainloop::post([answer = std::move(answer), result] { answer(result); });
    }

    const std::string& message() const { return message_; }

  private:
    AlertNode() = default;

    void onButton(int index) override { choose(index == 0); }
    void onKey(eng::KeyCode k) override {
        if (k == eng::KeyCode::Enter) choose(true);
        else if (k == eng::KeyCode::Back) choose(false);
    }

    void build(const std::string& title, const std::string& message, const std::string& yes,
               const std::string& cancel) {
        auto& d = eng::Director::getInstance();
        eng::Size vis = d.getVisibleSize();
        setContentSize(vis);
        setPosition(d.getVisibleOrigin());
        twoButtons_ = !cancel.empty();
        addChild(Panel::create(vis, eng::Color4B{0, 0, 0, 110}), 0);

        // Four fifths of the visible width, at most 560: a width of 640 gives 512, while 768 would
        // give 614 and is capped.
        const float w = std::min(vis.width * 0.8f, 560.f), pad = 24, buttonH = 64;
        // As a dialog lays them out: the bold title, the message under it, the buttons at the
        // bottom; a text that is empty takes no room (an alert without a title starts with its
        // message).
        std::vector<eng::Ref<eng::Label>> texts;
        for (auto [text, font, size] : {std::tuple{&title, overlay::kBoldFont, 30.f}, {&message, overlay::kFont, 24.f}}) {
            if (text->empty()) continue;
            // The fixed width wraps the text and the height of 0 lets the label grow with its
            // lines.
            if (auto l = eng::Label::create(*text, font, size, eng::Size(w - 2 * pad, 0), eng::TextHAlignment::CENTER))
                texts.push_back(l);
        }
        float textH = 0;
        for (size_t i = 0; i < texts.size(); ++i) textH += (i ? pad / 2 : 0) + texts[i]->getContentSize().height;
        // Texts 36 and 60 high with a half pad of 12 between them make textH 108, so h = 24 + 108
        // + 24 + 64 + 24 = 244. Without texts their pad goes too.
        const float h = pad + textH + (texts.empty() ? 0 : pad) + buttonH + pad;
        panel_ = Panel::create(eng::Size(w, h), eng::Color4B{245, 245, 245, 255});
        panel_->setPosition((vis.width - w) / 2, (vis.height - h) / 2);
        addChild(panel_, 1);
        // Walks downwards from the upper pad; each label is placed by its centre.
        float top = h - pad;
        for (auto& l : texts) {
            l->setColor(eng::Color3B{40, 40, 40});
            l->setPosition(w / 2, top - l->getContentSize().height / 2);
            panel_->addChild(l, 1);
            top -= l->getContentSize().height + pad / 2;
        }

        const int n = twoButtons_ ? 2 : 1;
        // One pad before, between and after the buttons: with w = 560, two buttons are (560 - 72)
        // / 2 = 244 wide and start at x = 24 and 292; a single one is 512 wide.
        const float bw = (w - pad * (n + 1)) / n;
        const std::string labels[2] = {yes.empty() ? "OK" : yes, cancel};
        for (int i = 0; i < n; ++i) {
            auto b = Panel::create(eng::Size(bw, buttonH), i == 0 ? eng::Color4B{70, 140, 230, 255}
                                                                  : eng::Color4B{180, 180, 180, 255});
            b->setPosition(pad + i * (bw + pad), pad);
            b->setTag(i == 0 ? 1 : 2);
            auto l = eng::Label::create(labels[i], overlay::kBoldFont, 26);
            if (l) {
                l->setPosition(bw / 2, buttonH / 2);
                b->addChild(l);
            }
            panel_->addChild(b, 1);
            // Registration order gives the index onButton receives, so the yes button must come
            // first.
            registerButton(b.get());
        }
    }


    std::function<void(const std::string&)> answer_;
    std::string message_;
    eng::Ref<Panel> panel_;
    bool twoButtons_ = true, done_ = false;
};

// prepareAlert's node and what it was made for.
struct Prepared {
    std::string title, message, yes, cancel;
    eng::Size visible;
    eng::Ref<AlertNode> node;
};
// Never destroyed: a node must not outlive the engine's statics at exit.
Prepared& prepared() {
    static auto* p = new Prepared;
    return *p;
}

} // namespace

eng::Node* prepareAlert(const std::string& title, const std::string& message, const std::string& yes,
                        const std::string& cancel) {
    // The visible size is stored with the texts because the node's layout is computed from it. An
    // earlier prepared node is replaced.
    prepared() = {title, message, yes, cancel, eng::Director::getInstance().getVisibleSize(),
                  AlertNode::create(title, message, yes, cancel, nullptr)};
    return prepared().node.get();
}

void showAlert(const std::string& title, const std::string& message, const std::string& yes,
               const std::string& cancel, std::function<void(const std::string&)> answer) {
    auto* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) {
        // Nothing to draw over: the dialog cannot be seen, so it is answered as dismissed.
        eng::log("alert without a running scene, dismissed: %s", title.c_str());
        // The same result choose(false) would give.
        std::string result = cancel.empty() ? "alertViewYes" : "alertViewCancel";
        if (answer) mainloop::post([answer = std::move(answer), result] { answer(result); });
        return;
    }
    // Empties the slot before comparing, so a node that does not match is released at the end of
    // this call and one that does cannot be shown twice.
    Prepared ahead = std::exchange(prepared(), Prepared{});
    eng::Ref<AlertNode> a;
    if (ahead.node && ahead.title == title && ahead.message == message && ahead.yes == yes && ahead.cancel == cancel &&
        ahead.visible == eng::Director::getInstance().getVisibleSize()) {
        a = ahead.node;
        a->setAnswer(std::move(answer));
    } else {
        a = AlertNode::create(title, message, yes, cancel, std::move(answer));
    }
    stack().push_back(a.get());
    scene->addChild(a, kAlertZOrder);
    eng::Director::getInstance().setNeedsRedraw();
}

bool isShowing() { return !stack().empty(); }

eng::Node* topAlert() { return stack().empty() ? nullptr : stack().back(); }

std::string topMessage() { return stack().empty() ? std::string() : stack().back()->message(); }

// Once choose returns, the dialog beneath, if there is one, is the topmost.
bool answerTop(bool yes) {
    if (stack().empty()) return false;
    stack().back()->choose(yes);
    return true;
}

} // namespace alerts
