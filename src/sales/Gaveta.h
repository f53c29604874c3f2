#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace abarrix {

// The cash drawer behind the receipt printer. It opens on the escape sequence "ESC p000" sent
// to the port PuertoGaveta, two seconds after it is asked to, so the cashier has time to step
// back. One instance serves the till and the change screen.
class Gaveta : public QObject {
    Q_OBJECT
public:
    // `puerto` is read each time, so a changed setting applies at once.
    explicit Gaveta(const QString& puerto, QObject* parent = nullptr);

    // Starts (or restarts) the two-second delay; nothing happens when no port is configured.
    void abrir();
    // Sends the sequence now. Failures are ignored: the drawer can always be opened by hand.
    void abrirAhora();
    bool pendiente() const { return m_demora.isActive(); }

    static QByteArray secuencia();
    static constexpr int DemoraMs = 2000;

signals:
    // Sent after each attempt, with whether the port took the sequence.
    void enviada(bool ok);

private:
    const QString& m_puerto;
    QTimer m_demora;
};

}  // namespace abarrix
