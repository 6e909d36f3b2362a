// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/application.h"

#include "vcl/accessible.h"
#include "vcl/form.h"
#include "vcl/graphics.h"
#include "vcl/input.h"
#include "vcl/start.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>
#include <QScreen>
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
    // The face that stands in for MS Sans Serif, with its widths, comes with
    // the program. It is stored as it is, so the font engine reads it where
    // it lies in the program rather than from two copies on the heap (one
    // for the database, one for the engine).
    for (const char* face : {":/vcl/fonts/DurgondaSans-Regular.ttf", ":/vcl/fonts/DurgondaSans-Bold.ttf"}) {
        const QResource stored(QString::fromLatin1(face));
        if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size()));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
    }
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Durgonda Sans")});
    InstallAccessibleControls();
    // Qt's own texts (an edit's menu, a box's buttons) in the program's
    // language, whatever the locale says.
    auto* qt_texts = new QTranslator(QCoreApplication::instance());
    if (qt_texts->load(QStringLiteral(":/vcl/qtbase.qm")))
        QCoreApplication::installTranslator(qt_texts);
    else
        delete qt_texts;
    String path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && argc > 0)
        path = QFile::decodeName(argv[0]);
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
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HoldInput()
{
    if (input_holds_++ == 0) {
        input_queue_ = new InputQueue;
    }
}

void TApplication::ReleaseInput()
{
    if (input_holds_ == 0 || --input_holds_ > 0)
        return;
    input_queue_->GiveBack();
    delete input_queue_;
    input_queue_ = nullptr;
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

void TApplication::ShowBox(const TMessageBoxRequest& request)
{
    if (message_box_) {
        message_box_(request);
        return;
    }
    // Owned by the main window, so that window managers keep it above it.
    QWidget* owner = MainForm() != nullptr && MainForm()->isVisible() ? MainForm() : QApplication::activeWindow();
    QMessageBox box(request.icon_error ? QMessageBox::Critical : QMessageBox::NoIcon, request.caption,
                    request.text, QMessageBox::Ok, owner);
    // The text is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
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
        QApplication::beep();
}

void SetBeepHandler(std::function<void(unsigned)> handler)
{
    beep_handler = std::move(handler);
}

}  // namespace vcl
