// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/app/application.h"

#include "vcl/access/accessible.h"
#include "vcl/app/beep.h"
#include "vcl/app/start.h"
#include "vcl/base/bitmap.h"
#include "vcl/base/graphics.h"
#include "vcl/base/texts.h"
#include "vcl/board/input.h"
#include "vcl/controls/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QSpacerItem>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vcl {

namespace {

TApplication application_object;

std::function<void(unsigned)> beep_handler;

// The size of the face that window managers commonly draw captions in.
constexpr int kCaptionPointSize = 9;

// The face that stands in for MS Sans Serif, with its widths, and Qt's own
// texts (an edit's menu, a box's buttons) in the program's language, whatever
// the locale says. The program carries its own copies of both: a subset of
// Liberation Sans renamed Durgonda Sans, and Qt's translation cut down to
// the texts the controls show. Built with VCL_SYSTEM_DATA, it takes the
// system's instead: Liberation Sans from VCL_FONT_DIR and Qt's whole
// translation from Qt's translations folder. A missing file costs the look,
// never the start: one line says so and the program goes on.
#ifdef VCL_SYSTEM_DATA

constexpr const char* kFace = "Liberation Sans";
constexpr const char* kFaceFiles[] = {VCL_FONT_DIR "/LiberationSans-Regular.ttf",
                                      VCL_FONT_DIR "/LiberationSans-Bold.ttf"};

void SayLine(const String& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// The font engine reads the system's files where they lie.
void LoadFace(const String& program)
{
    QStringList missing;
    for (const char* face : kFaceFiles)
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face)) < 0)
            missing.append(QString::fromLatin1(face));
    if (!missing.isEmpty())
        SayLine(LayerText(TLayerText::FaceMissing)
                    .arg(program, QString::fromLatin1(kFace), missing.join(QStringLiteral(", ")),
                         QStringLiteral("Debian: fonts-liberation2")));
}

void LoadQtTexts(const String& program)
{
    const String file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                        QStringLiteral("/qtbase_" VCL_LANGUAGE ".qm");
    auto* qt_texts = new QTranslator(QCoreApplication::instance());
    if (qt_texts->load(file)) {
        QCoreApplication::installTranslator(qt_texts);
        return;
    }
    delete qt_texts;
    SayLine(LayerText(TLayerText::QtTextsMissing).arg(program, file, QStringLiteral("Debian: qt6-translations-l10n")));
}

#else

constexpr const char* kFace = "Durgonda Sans";

// The program's copy is stored as it is, so the font engine reads it where
// it lies in the program rather than from two copies on the heap (one for
// the database, one for the engine).
void LoadFace(const String&)
{
    for (const char* face : {":/vcl/fonts/DurgondaSans-Regular.ttf", ":/vcl/fonts/DurgondaSans-Bold.ttf"}) {
        const QResource stored(QString::fromLatin1(face));
        if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size()));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
    }
}

void LoadQtTexts(const String&)
{
    auto* qt_texts = new QTranslator(QCoreApplication::instance());
    if (qt_texts->load(QStringLiteral(":/vcl/qtbase.qm")))
        QCoreApplication::installTranslator(qt_texts);
    else
        delete qt_texts;
}

#endif

}  // namespace

TApplication* Application = &application_object;

TApplication::TApplication()
{
    SetErrorBox([this](const String& message) { ShowException(message); });
}

void TApplication::Initialize(int& argc, char** argv)
{
    if (QCoreApplication::instance() == nullptr) {
        QApplication* app = StartPlatform(argc > 0 ? argv[0] : nullptr);
        app->setQuitOnLastWindowClosed(true);
        owns_platform_ = true;
    }
    // The same look on every desktop, whatever its style, palette or theme.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(SchemePalette());
    String path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && argc > 0)
        path = QFile::decodeName(argv[0]);
    const String program = QFileInfo(path).fileName();
    LoadFace(program);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QString::fromLatin1(kFace)});
    // Whatever Qt draws of its own (a box, an edit's menu) is in the layer's
    // face too, and the desktop's face is never loaded for it.
    QApplication::setFont(TFont().ToQFont());
    InstallAccessibleControls();
    LoadQtTexts(program);
    title_ = TitleFromPath(path);
}

void TApplication::SetIcon(const TBitmap& icon)
{
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.Masked())));
}

String TApplication::TitleFromPath(const String& path)
{
    String name = QFileInfo(path).fileName();
    const auto dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

void TApplication::Run()
{
    if (TForm* form = MainForm())
        form->Show();
    QApplication::exec();
    while (!owned_forms_.empty()) {
        delete owned_forms_.back();
        owned_forms_.pop_back();
    }
    if (owns_platform_) {
        delete QCoreApplication::instance();
        owns_platform_ = false;
    }
}

void TApplication::ProcessMessages()
{
    // What waits for the handlers' end, a window's fit among it, is due
    // before the messages that it affects.
    RunAfterHandlers();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HoldInput()
{
    vcl::HoldInput();
}

void TApplication::ReleaseInput()
{
    vcl::ReleaseInput();
}

bool TApplication::InputHeld() const
{
    return vcl::InputHeld();
}

String TApplication::ErrorText(const String& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void TApplication::ShowException(const String& message)
{
    ShowBox({ErrorText(message), title_, true});
}

void TApplication::MessageBox(const String& text)
{
    ShowBox({text, title_, false});
}

namespace {

// The platform's plain message box: its frame at the centre of the screen,
// wide enough for its caption, in the layer's face.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(const TMessageBoxRequest& request, QWidget* owner)
        : QMessageBox(request.icon_error ? Critical : NoIcon, request.caption, request.text, Ok, owner),
          // The frame the window system puts around the box is taken to be
          // the owner's: what it adds is known only once the box is shown.
          frame_(owner != nullptr && owner->windowHandle() != nullptr ? owner->windowHandle()->frameMargins()
                                                                       : QMargins())
    {
        // The text is shown as it is, never read as markup.
        setTextFormat(Qt::PlainText);
        // The button as the platform draws it: its text without the access
        // key, and no icon, whatever the desktop's theme adds.
        QAbstractButton* ok = button(Ok);
        ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
        ok->setIcon(QIcon());
    }

protected:
    // The box takes its size as it is shown, before it is mapped: only then
    // can its frame be put at the centre.
    void showEvent(QShowEvent* event) override
    {
        // The box takes the width that shows its caption through an empty
        // item across its buttons' row: it measures itself as it is shown.
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* buttons = findChild<QDialogButtonBox*>();
        if (frame_.top() > 0 && grid != nullptr && buttons != nullptr && caption_room_ == nullptr) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rows, &columns);
            const QMargins inside = grid->contentsMargins();
            caption_room_ = new QSpacerItem(CaptionWidth() - inside.left() - inside.right(), 0, QSizePolicy::Fixed,
                                            QSizePolicy::Fixed);
            grid->addItem(caption_room_, row, 0, 1, grid->columnCount());
        }
        QMessageBox::showEvent(event);
        if (const QScreen* target = screen()) {
            const QRect area = target->geometry();
            const QSize outer = size().grownBy(frame_);
            const QPoint corner = area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                          (area.height() - outer.height()) / 2);
            // Placed by its client area: where the window system is yet to
            // tell its frame, moving the frame would move the client area.
            setGeometry(QRect(corner + QPoint(frame_.left(), frame_.top()), size()));
        }
    }

private:
    // The width that shows the whole caption in the title bar. The window
    // system draws it in its own face, which no program can ask for: the
    // desktop's bold face stands in for it. Beside it are the window's icon
    // and up to four buttons, with their gaps: about six times as wide as
    // the title bar is high.
    int CaptionWidth() const
    {
        QFont face(QStringLiteral("Sans"));
        face.setBold(true);
        face.setPointSize(kCaptionPointSize);
        const int bar = frame_.top();
        return QFontMetrics(face).horizontalAdvance(windowTitle()) + bar * 6;
    }

    QMargins frame_;
    QSpacerItem* caption_room_ = nullptr;  // owned by the layout
};

}  // namespace

void TApplication::ShowBox(const TMessageBoxRequest& request)
{
    if (message_box_) {
        message_box_(request);
        return;
    }
    // Owned by the main window, so that window managers keep it above it.
    QWidget* owner = MainForm() != nullptr && MainForm()->isVisible() ? MainForm() : QApplication::activeWindow();
    // The box lets messages run: what waits for the handlers' end is due.
    RunAfterHandlers();
    TMessageBox box(request, owner);
    // Modal by hand: the other windows lose their input while the box is
    // open, but a request to close one of them still reaches it, and
    // dismisses the box (a modal box of the platform would swallow it).
    box.setWindowModality(Qt::NonModal);
    ModalInput modal(box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.activateWindow();
    loop.exec();
    // The owner takes the keyboard back, as a platform's box hands it on:
    // with no window manager, Qt leaves the keyboard to the screen's root
    // (e2e.win_box).
    if (owner != nullptr && owner->isVisible())
        owner->activateWindow();
}

TForm* TApplication::MainForm() const
{
    return main_widget_.isNull() ? nullptr : main_form_;
}

void TApplication::SetMainForm(TForm* form)
{
    if (MainForm() == nullptr || form == nullptr) {
        main_form_ = form;
        main_widget_ = form;
    }
}

void ShowMessage(const String& text)
{
    Application->MessageBox(text);
}

void MessageBeep(unsigned type)
{
    if (beep_handler)
        beep_handler(type);
    else
        SystemBeep(Application->Title());
}

void SetBeepHandler(std::function<void(unsigned)> handler)
{
    beep_handler = std::move(handler);
}

}  // namespace vcl
