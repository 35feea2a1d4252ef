#include "platform/inputmode.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace dayglass {
namespace {

// How long after the focus the request goes: the input method hears of the
// focus over its own connection, which this one does not wait for.
constexpr int kAfterFocusMs = 60;

constexpr char kIBusService[] = "org.freedesktop.IBus";
constexpr char kIBusPath[] = "/org/freedesktop/IBus";
constexpr char kIBusContext[] = "org.freedesktop.IBus.InputContext";
// IBus.PropState: the property is checked.
constexpr unsigned kPropStateChecked = 1;
// IBus.Capabilite: the context takes the focus and the engine's properties.
constexpr unsigned kCapabilityFocus = 1u << 3;
constexpr unsigned kCapabilityProperty = 1u << 4;

// Where ibus-daemon writes its bus's address for this display, as Qt's
// own ibus module looks for it: $IBUS_ADDRESS, else
// ~/.config/ibus/bus/<machine id>-<host>-<display number>.
QString IBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QByteArray display = qgetenv("DISPLAY");
    QByteArray host = "unix";
    const qsizetype colon = display.indexOf(':');
    if (colon > 0)
        host = display.left(colon);
    QByteArray number = colon >= 0 ? display.mid(colon + 1) : QByteArray("0");
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/ibus/bus/") + QString::fromLatin1(QDBusConnection::localMachineId()) +
               u'-' + QString::fromLocal8Bit(host) + u'-' + QString::fromLocal8Bit(number));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("IBUS_ADDRESS="))
            return QString::fromLocal8Bit(line.mid(13).trimmed());
    return {};
}

QDBusMessage IBusCall(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kIBusService), path, interface, method);
    call.setArguments(arguments);
    return call;
}

// ibus answers only the connection that made an input context: the note
// field's belongs to Qt's ibus module. So the program makes a context of its
// own, gives it the focus, which brings it the engine, sets the engine's
// mode there and lets the focus go; the note field then takes the focus,
// and the engine, back.
void AskIBus(QPointer<QWidget> field)
{
    const QString address = IBusAddress();
    if (address.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("dayglass-ibus"));
    if (!bus.isConnected())
        return;
    auto *made = new QDBusPendingCallWatcher(
        bus.asyncCall(IBusCall(QString::fromLatin1(kIBusPath), QString::fromLatin1(kIBusService),
                               QStringLiteral("CreateInputContext"), {QStringLiteral("Dayglass")})));
    QObject::connect(made, &QDBusPendingCallWatcher::finished, [bus, field](QDBusPendingCallWatcher *call) mutable {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError())
            return;
        const QString context = reply.value().path();
        const QString interface = QString::fromLatin1(kIBusContext);
        // The calls of one connection arrive in the order they were sent.
        bus.asyncCall(IBusCall(context, interface, QStringLiteral("SetCapabilities"),
                               {kCapabilityFocus | kCapabilityProperty}));
        bus.asyncCall(IBusCall(context, interface, QStringLiteral("FocusIn")));
        bus.asyncCall(IBusCall(context, interface, QStringLiteral("PropertyActivate"),
                               {QStringLiteral("InputMode.Hiragana"), kPropStateChecked}));
        auto *done = new QDBusPendingCallWatcher(bus.asyncCall(IBusCall(context, interface, QStringLiteral("FocusOut"))));
        bus.asyncCall(IBusCall(context, QStringLiteral("org.freedesktop.IBus.Service"), QStringLiteral("Destroy")));
        QObject::connect(done, &QDBusPendingCallWatcher::finished, [field](QDBusPendingCallWatcher *focusOut) {
            focusOut->deleteLater();
            if (!field || !field->isVisible())
                return;
            field->clearFocus();
            field->setFocus(Qt::OtherFocusReason);
        });
    });
}

void AskFcitx5()
{
    QDBusMessage activate = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("Activate"));
    QDBusConnection::sessionBus().asyncCall(activate);
}

} // namespace

InputMethodKind InputMethodOf(const QString &qtImModule)
{
    if (qtImModule == QLatin1String("ibus"))
        return InputMethodKind::IBus;
    if (qtImModule == QLatin1String("fcitx") || qtImModule == QLatin1String("fcitx5"))
        return InputMethodKind::Fcitx5;
    return InputMethodKind::None;
}

void AskForHiragana(QWidget *field)
{
    const InputMethodKind kind = InputMethodOf(qEnvironmentVariable("QT_IM_MODULE"));
    if (kind == InputMethodKind::None)
        return;
    QTimer::singleShot(kAfterFocusMs, field, [field = QPointer<QWidget>(field), kind] {
        // Closed again, or the focus went on, before the request went out.
        if (!field || !field->hasFocus())
            return;
        if (kind == InputMethodKind::IBus)
            AskIBus(field);
        else
            AskFcitx5();
    });
}

} // namespace dayglass
