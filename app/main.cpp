// The window program. The command line is not looked at.
#include "platform/application.h"
#include "settings/profile.h"
#include "ui/vd_app.h"

int main() {
    platform::Application platform;
    settings::Profile profile(settings::DefaultProfilePath("valdron"));
    ui::CVdApp app(platform, profile);
    if (!app.InitInstance())
        return 1;
    app.Run();
    return app.ExitInstance();
}
