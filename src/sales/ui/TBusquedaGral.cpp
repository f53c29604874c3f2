/*
 * Runs a search dialog in one of two ways: modally with buscar, which hands the chosen key back
 * through its out-parameters, or modelessly with abrir. Both first reset the choice, build a fresh
 * BusquedaGral for the caller on the context's database, and title the window.
 */
#include "sales/ui/TBusquedaGral.h"

#include "foundation/AppContext.h"
#include "ui_TBusquedaGral.h"

namespace abarrix {

TBusquedaGral::TBusquedaGral(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TBusquedaGral>())
{
    m_ui->setupUi(this);
}

TBusquedaGral::~TBusquedaGral() = default;

void TBusquedaGral::buscar(LlamadorBusqueda llamador, bool& cancelada, QString& clave, const QString& titulo)
{
    preparar(llamador, titulo);
    exec();
    // Without a choice, cancelada and clave keep the values the caller passed in.
    if (m_eleccion.elegido) {
        cancelada = false;
        clave = m_eleccion.clave;
    }
}

void TBusquedaGral::abrir(LlamadorBusqueda llamador, const QString& titulo)
{
    preparar(llamador, titulo);
    open();
}

void TBusquedaGral::mostrarEtiqueta() { m_ui->Etiqueta->show(); }

bool TBusquedaGral::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }

void TBusquedaGral::preparar(LlamadorBusqueda llamador, const QString& titulo)
{
    m_eleccion = {};
    m_busqueda = std::make_unique<BusquedaGral>(m_ctx.db, llamador);
    setWindowTitle(tituloBusqueda(llamador, titulo));
}

}  // namespace abarrix
