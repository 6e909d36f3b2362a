#include "vcl/application.h"

#include "vcl/accessible.h"
#include "vcl/form.h"
#include "vcl/graphics.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

namespace {

TApplication application_object;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

std::function<void(unsigned)> beep_handler;

}  // namespace

TApplication* Application = &application_object;

// Keeps the player's input while it is held, and gives it back in order.
class InputQueue : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsUserInput(event->type()) || !(receiver->isWindowType() || receiver->isWidgetType()))
            return false;
        held_.push_back({QPointer<QObject>(receiver), Remake(*event)});
        return true;
    }

    // Each event goes back to the message loop in its turn, made anew just
    // before it is delivered.
    void GiveBack()
    {
        for (Held& held : held_) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [held = std::move(held)] {
                    if (held.receiver) {
                        const std::unique_ptr<QEvent> event = held.remake();
                        QCoreApplication::sendEvent(held.receiver, event.get());
                    }
                },
                Qt::QueuedConnection);
        }
        held_.clear();
    }

private:
    using Maker = std::function<std::unique_ptr<QEvent>()>;

    // What makes the event again. A mouse or wheel event of Qt shares its
    // point with the pointing device, which changes it with every later
    // event of the device: a kept copy would lose its position. So only the
    // values are kept.
    static Maker Remake(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            const auto& m = static_cast<const QMouseEvent&>(event);
            return [type = m.type(), local = m.position(), scene = m.scenePosition(), global = m.globalPosition(),
                    button = m.button(), buttons = m.buttons(), modifiers = m.modifiers(),
                    device = m.pointingDevice(), time = m.timestamp()] {
                auto made = std::make_unique<QMouseEvent>(type, local, scene, global, button, buttons, modifiers, device);
                made->setTimestamp(time);
                return std::unique_ptr<QEvent>(std::move(made));
            };
        }
        case QEvent::Wheel: {
            const auto& w = static_cast<const QWheelEvent&>(event);
            return [local = w.position(), global = w.globalPosition(), pixels = w.pixelDelta(), angle = w.angleDelta(),
                    buttons = w.buttons(), modifiers = w.modifiers(), phase = w.phase(), inverted = w.inverted(),
                    source = w.source(), device = w.pointingDevice()] {
                return std::unique_ptr<QEvent>(std::make_unique<QWheelEvent>(local, global, pixels, angle, buttons,
                                                                            modifiers, phase, inverted, source, device));
            };
        }
        default: {
            std::shared_ptr<const QEvent> kept(event.clone());
            return [kept] { return std::unique_ptr<QEvent>(kept->clone()); };
        }
        }
    }

    struct Held {
        QPointer<QObject> receiver;
        Maker remake;
    };
    std::vector<Held> held_;
};

// Drops the player's input to every window but one, as a modal box does.
class ModalInput : public QObject {
public:
    explicit ModalInput(QWidget& box) : box_(box) { QCoreApplication::instance()->installEventFilter(this); }
    ~ModalInput() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsUserInput(event->type()))
            return false;
        if (receiver->isWidgetType())
            return static_cast<QWidget*>(receiver)->window() != &box_;
        if (receiver->isWindowType())
            return receiver != box_.windowHandle();
        return false;
    }

private:
    QWidget& box_;
};

TApplication::TApplication() = default;

void TApplication::Initialize(int& argc, char** argv)
{
    if (QCoreApplication::instance() == nullptr) {
        auto* app = new QApplication(argc, argv);
        app->setQuitOnLastWindowClosed(true);
        owns_platform_ = true;
    }
    // The same look on every desktop, and a face of similar widths where
    // the layout's font is missing.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    InstallAccessibleControls();
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(TBitmap::FromResource(QStringLiteral(":/res/durgonda.bmp")).Masked())));
    String path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && argc > 0)
        path = QFile::decodeName(argv[0]);
    title_ = TitleFromPath(path);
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
    if (main_form_ != nullptr)
        main_form_->Show();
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
        QCoreApplication::instance()->installEventFilter(input_queue_);
    }
}

void TApplication::ReleaseInput()
{
    if (input_holds_ == 0 || --input_holds_ > 0)
        return;
    QCoreApplication::instance()->removeEventFilter(input_queue_);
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
    QWidget* owner = main_form_ != nullptr && main_form_->isVisible() ? main_form_ : nullptr;
    QMessageBox box(request.icon_error ? QMessageBox::Critical : QMessageBox::NoIcon, request.caption,
                    request.text, QMessageBox::Ok, owner);
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    // Modal by hand: the other windows lose their input while the box is
    // open, but a request to close the main window still reaches it, and
    // dismisses the box (a modal box of the platform would swallow it).
    box.setWindowModality(Qt::NonModal);
    ModalInput modal(box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QMessageBox* outer = open_box_;
    open_box_ = &box;
    box.show();
    box.activateWindow();
    loop.exec();
    open_box_ = outer;
}

void TApplication::CloseOpenMessageBox()
{
    if (open_box_ != nullptr)
        open_box_->done(QMessageBox::Ok);
}

void TApplication::SetMainForm(TForm* form)
{
    if (main_form_ == nullptr || form == nullptr)
        main_form_ = form;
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
