/*
 * Wraps the general search dialog for a credit screen. The dialog is built on the first elegir
 * call and reused after that. The result is either the chosen RUT in the code box, or an emptied
 * box plus a message.
 */
#include "credit/ui/BusquedaCliente.h"

#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QLineEdit>

namespace abarrix {

BusquedaCliente::BusquedaCliente(AppContext& ctx, QWidget* pantalla, LlamadorBusqueda llamador)
    : m_ctx(ctx), m_pantalla(pantalla), m_llamador(llamador)
{
}

BusquedaCliente::~BusquedaCliente() = default;

bool BusquedaCliente::elegir(QLineEdit* codigo)
{
    // The dialog is created lazily, so a screen that never searches builds none.
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, m_pantalla);
    bool cancelada = true;
    QString rut;
    m_busqueda->buscar(m_llamador, cancelada, rut);
    if (cancelada) {
        codigo->clear();
        m_ctx.prompter.information(QStringLiteral("Ningún Cliente Elegido."));
        return false;
    }
    codigo->setText(rut);
    return true;
}

}  // namespace abarrix
