#include "native/ScriptCommands.h"

#include "engine/backend/ScriptDriver.h"
#include "native/AdsPopupManager.h"
#include "native/AlertView.h"

namespace native_script {

void registerCommands() {
    using eng::backend::ScriptDriver;
    ScriptDriver::setAlertAnswerer([](bool yes) { return alerts::answerTop(yes); });
    ScriptDriver::addCommand("ad", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "ad: expects close, ok, cancel or banner";
        auto* net = dynamic_cast<ads::SimulatedAdNetwork*>(&ads::AdsPopupManager::sharedManager());
        if (!net) return "ad: no simulated ad network (run with --target main or android)";
        const std::string& a = args[0];
        if (a == "banner") return net->tapBanner() ? "" : "ad: no banner on screen";
        if (a != "close" && a != "ok" && a != "cancel") return "ad: expects close, ok, cancel or banner";
        return net->close(a != "cancel") ? "" : "ad: no full-screen advertisement on screen";
    });
}

} // namespace native_script
