/*
 * Offers two period reports, products sold and the purchase list, each emitted through
 * EmitirInforme with the options and output the caller owns and this screen only references. The
 * Espere widget starts hidden and is passed to each emission.
 */
#include "menus/TForm_MasInf.h"
#include "ui_TForm_MasInf.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "reports/ui/EmisionInforme.h"

namespace abarrix {

TForm_MasInf::TForm_MasInf(AppContext& ctx, TDatosInforme& opciones, reports::SalidaInforme& salida, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TForm_MasInf>()), m_ctx(ctx), m_opciones(opciones), m_salida(salida)
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    ui->Espere->hide();
    connect(ui->ProdVendidos, &QPushButton::clicked, this, [this] { emitir(reports::InformeCatalogo::ProductosVendidos); });
    connect(ui->ListaCompras, &QPushButton::clicked, this, [this] { emitir(reports::InformeCatalogo::ListaCompras); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
}

TForm_MasInf::~TForm_MasInf() = default;

void TForm_MasInf::emitir(reports::InformeCatalogo id)
{
    // A report that was not produced sends the focus to the exit button.
    if (!EmitirInforme(m_ctx, m_opciones, m_salida, id, ui->Espere))
        ui->Terminar->setFocus();
}

void TForm_MasInf::showEvent(QShowEvent* event)
{
    // Set before the base showEvent and again on every showing, so a change of MostrarListaCom
    // since the last showing takes effect.
    ui->ListaCompras->setVisible(m_ctx.MostrarListaCom);
    Pantalla::showEvent(event);
    ui->ProdVendidos->setFocus();
}

}  // namespace abarrix
