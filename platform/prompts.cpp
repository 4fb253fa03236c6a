#include "platform/prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringDecoder>
#include <QStringList>

#include "platform/frame_window_impl.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

// Patterns as the toolkit's filters write them: "*.a;*.b " becomes "*.a *.b". Filter lines and
// typed names go through it alike, so that a typed pattern finds the line of the same ones.
QString Patterns(QString text) {
    return text.replace(';', ' ').simplified();
}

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
        lines << QStringLiteral("%1 (%2)").arg(description, Patterns(parts[i + 1]));
    }
    return lines;
}

// A name of wildcards, such as the "*.wmf" a save dialog may open with, is no file to write:
// as the window system's dialog does, the dialog then lists the files that match and stays,
// with the filter of the same patterns, or else with one of its own put first.
bool FilterBy(QFileDialog& dialog, const QString& name) {
    if (!name.contains('*') && !name.contains('?'))
        return false;
    const QString patterns = Patterns(name);
    QStringList filters = dialog.nameFilters();
    for (const QString& line : filters) {
        if (line.endsWith('(' + patterns + ')')) {
            dialog.selectNameFilter(line);
            return true;
        }
    }
    filters.prepend(patterns);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(patterns);
    return true;
}

// The window a question belongs to: the modal dialog that is up, else the active window, else
// the visible main window. The active window alone would not do: while one box closes and the
// next opens, none is active, and the box would open in the middle of the screen with no owner
// to take its icon from.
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

// The program's texts are Latin-1, but a file's path among them is in the file system's
// encoding, UTF-8: a text that reads as UTF-8 is shown as such. A Latin-1 text with letters
// beyond ASCII hardly ever does.
QString MessageText(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? ToQt(text) : decoded;
}

class NativePrompts : public Prompts {
  public:
    void ShowMessage(std::string_view caption, std::string_view text) override {
        QMessageBox box(QMessageBox::Warning, ToQt(caption), MessageText(text), QMessageBox::Ok,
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
        for (;;) {
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            const QString chosen = dialog.selectedFiles().front();
            const QString name = QFileInfo(chosen).fileName();
            if (!FilterBy(dialog, name)) {
                // A path is in the file system's encoding, not the program's Latin-1, in which
                // a name of other letters would come back as question marks.
                return QFile::encodeName(chosen).toStdString();
            }
            // A pattern typed with a folder before it lists that folder.
            dialog.setDirectory(QFileInfo(chosen).absolutePath());
            dialog.selectFile(name);
        }
    }
};

}  // namespace

std::unique_ptr<Prompts> MakeNativePrompts() {
    return std::make_unique<NativePrompts>();
}

}  // namespace platform
