#include "platform/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

#include "platform/frame_window_impl.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

// "Text (*.a;*.b)|*.a;*.b||" becomes the toolkit's "Text (*.a *.b)" lines; the patterns of the
// second field are what the toolkit filters by, so they replace those shown in the description.
QStringList FilterLines(const std::string& filter) {
    const QStringList parts = ToQt(filter).split('|', Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.indexOf('(');
        if (open >= 0)
            description = description.left(open).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        lines << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return lines;
}

// The window a question belongs to: the dialog that is up, else the main window. The active
// window would not do: while one box closes and the next opens, none is active, and the box
// would open in the middle of the screen with no owner to take its icon from.
QWidget* OwnerOfQuestion() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

class NativePrompts : public Prompts {
  public:
    void ShowMessage(std::string_view caption, std::string_view text) override {
        QMessageBox box(QMessageBox::Warning, ToQt(caption), ToQt(text), QMessageBox::Ok,
                        OwnerOfQuestion());
        box.setWindowIcon(detail::ProgramIcon());
        box.exec();
    }

    std::optional<std::string> AskSaveAs(const SaveAsRequest& request) override {
        QFileDialog dialog(OwnerOfQuestion(), ToQt(request.title));
        dialog.setWindowIcon(detail::ProgramIcon());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(FilterLines(request.filter));
        // As the window system's dialog, only the first three characters count: "HGL;HPG;PLT"
        // adds ".HGL".
        dialog.setDefaultSuffix(ToQt(request.defaultExtension.substr(0, 3)));
        dialog.selectFile(ToQt(request.initialName));
        // The toolkit asks before replacing an existing file unless told not to.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return FromQt(dialog.selectedFiles().front());
    }
};

}  // namespace

std::unique_ptr<Prompts> MakeNativePrompts() {
    return std::make_unique<NativePrompts>();
}

}  // namespace platform
