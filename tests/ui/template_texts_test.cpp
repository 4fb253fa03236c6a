// Every text of every template shows in full in the faces that Linux desktops use, at the
// template's size and with the desktop's text enlarged to 125 %.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/template_layout.h"
#include "ui/about_dlg.h"
#include "ui/form_template.h"
#include "ui/hints_dlg.h"
#include "ui/isotope_diagram_dlg.h"
#include "ui/rename_symbol_dlg.h"
#include "ui/user_symbol_dlg.h"

namespace {

// Pairs a template with the name that failure messages print; the template is held by reference,
// not copied.
struct Named {
    const char* name;
    const platform::DialogTemplate& dialog;
};

TEST(TemplateTexts, EveryTextShowsInFullInTheFacesOfLinuxDesktops) {
    const Named templates[] = {
        {"main form", ui::MainFormTemplate()},
        {"about", ui::CAboutDlg::Template()},
        {"hints", ui::CHintsDlg::Template()},
        {"isotope diagram", ui::CIsotopeDiagramDlg::Template()},
        {"user-defined symbols", ui::CUserSymbolDlg::Template()},
        {"rename symbol", ui::CRenameSymbolDlg::Template()},
    };
    // The faces Debian installs with fonts-dejavu-core, fonts-noto-core and fonts-liberation2.
    const char* const families[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans"};
    for (const Named& t : templates) {
        for (const char* family : families) {
            for (double percent : {100.0, 125.0}) {
                // Scales the template's own size, so one of 8 pt would be laid out at 8 pt and
                // again at 10 pt.
                const double points = t.dialog.pointSize * percent / 100;
                const platform::test::TemplateLayout layout =
                    platform::test::LayOutTemplate(t.dialog, family, points);
                const std::string where =
                    std::string(t.name) + " in " + family + " " + std::to_string(points) + " pt";
                // Text measured in a substitute face would say nothing about the face asked for,
                // so a missing one ends the whole test here, with the remaining templates
                // unchecked.
                ASSERT_EQ(layout.family, family) << "missing face; scripts/setup installs it";
                // A cut text is reported without stopping, so a single run names each one along
                // with the room it needs and the room it has.
                for (const platform::test::CutText& cut : layout.cut) {
                    ADD_FAILURE() << where << ": \"" << cut.text << "\" needs " << cut.needed.cx
                                  << " x " << cut.needed.cy << ", has " << cut.available.cx << " x "
                                  << cut.available.cy;
                }
                // Counted apart from the cut texts, since this failure gives a number and names no
                // control.
                EXPECT_EQ(layout.controlsOutside, 0) << where;
            }
        }
    }
}

}  // namespace
