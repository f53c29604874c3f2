#include "sales/Gaveta.h"

#include "platform/PuertoImpresora.h"

namespace abarrix {

Gaveta::Gaveta(const QString& puerto, QObject* parent) : QObject(parent), m_puerto(puerto)
{
    m_demora.setSingleShot(true);
    m_demora.setInterval(DemoraMs);
    connect(&m_demora, &QTimer::timeout, this, &Gaveta::abrirAhora);
}

QByteArray Gaveta::secuencia()
{
    // One line: ESC "p000" (pin 2, shortest pulse), as the printers behind the drawer expect.
    return QByteArrayLiteral("\x1bp000\r\n");
}

void Gaveta::abrir()
{
    if (!m_puerto.trimmed().isEmpty())
        m_demora.start();
}

void Gaveta::abrirAhora()
{
    m_demora.stop();
    emit enviada(platform::EscribirPuerto(m_puerto, secuencia()));
}

}  // namespace abarrix
