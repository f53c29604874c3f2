/*
 * Shows the parameters screen on top of Parametros. The constructor fills the boxes from actuales,
 * disables the protected controls below level 2 and wires each switch box to marcar, so ticks take
 * effect at once. Every close goes through done, which reads all boxes with leer, hands the values
 * to cerrar and keeps the screen open on the refused box. mostrar and leer mirror each other over
 * the same seventeen controls.
 */
#include "admin/ui/TForm_Parametros.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TForm_Parametros.h"

namespace abarrix {

using Marca = Parametros::Marca;

TForm_Parametros::TForm_Parametros(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TForm_Parametros>()), m_parametros(ctx)
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    // If the values cannot be read, the error is shown and the boxes keep their designer defaults.
    try {
        mostrar(m_parametros.actuales());
    } catch (const DbError& e) {
        ctx.prompter.error(e.message());
    }
    // Nine controls follow the level. MediosDePago and MostrarVisor stay enabled, matching the two
    // switches marcar accepts at any level.
    const bool protegidos = m_parametros.protegidosHabilitados();
    for (QWidget* w : {static_cast<QWidget*>(ui->ValidarSaldo), static_cast<QWidget*>(ui->DeudaPrecioActual),
                       static_cast<QWidget*>(ui->DescuentoPorcentaje), static_cast<QWidget*>(ui->TraspasosSinBodega),
                       static_cast<QWidget*>(ui->TresVentas), static_cast<QWidget*>(ui->DescMaximo),
                       static_cast<QWidget*>(ui->VentasPorValor), static_cast<QWidget*>(ui->PromocionesAutomaticas),
                       static_cast<QWidget*>(ui->RedondeoEfectivo)})
        w->setEnabled(protegidos);

    // Ticked boxes take effect at once (shown values first, so loading them ticks nothing).
    const std::pair<QCheckBox*, Marca> marcas[] = {
        {ui->DeudaPrecioActual, Marca::DeudaPrecioActual}, {ui->DescuentoPorcentaje, Marca::DescuentoEnPorcentaje},
        {ui->TresVentas, Marca::TresVentas},               {ui->VentasPorValor, Marca::VentasPorValor},
        {ui->TraspasosSinBodega, Marca::TraspasosSinBodega}, {ui->MediosDePago, Marca::MediosDePago},
        {ui->MostrarVisor, Marca::MostrarVisor},
        {ui->PromocionesAutomaticas, Marca::PromocionesAutomaticas},
        {ui->RedondeoEfectivo, Marca::RedondeoEfectivo},
    };
    // Each box gets a lambda holding its own Marca, so a toggle reaches marcar with the right
    // switch and the new state.
    for (const auto& [casilla, marca] : marcas)
        connect(casilla, &QCheckBox::toggled, this, [this, marca](bool marcada) { m_parametros.marcar(marca, marcada); });

    // Enter anywhere goes to "&Grabar y Salir"; Escape presses it.
    auto* teclado = new EnterNavigator(this);
    // The same seventeen controls that mostrar fills.
    for (QWidget* w : {static_cast<QWidget*>(ui->ValidarSaldo), static_cast<QWidget*>(ui->DeudaPrecioActual),
                       static_cast<QWidget*>(ui->DescuentoPorcentaje), static_cast<QWidget*>(ui->TraspasosSinBodega),
                       static_cast<QWidget*>(ui->MediosDePago), static_cast<QWidget*>(ui->VentasPorValor),
                       static_cast<QWidget*>(ui->TresVentas), static_cast<QWidget*>(ui->MostrarVisor),
                       static_cast<QWidget*>(ui->PromocionesAutomaticas),
                       static_cast<QWidget*>(ui->RedondeoEfectivo),
                       static_cast<QWidget*>(ui->DescMaximo), static_cast<QWidget*>(ui->PuertoGaveta),
                       static_cast<QWidget*>(ui->PermisoDescto), static_cast<QWidget*>(ui->PorcDescuento),
                       static_cast<QWidget*>(ui->Tipo), static_cast<QWidget*>(ui->Puerto),
                       static_cast<QWidget*>(ui->Largo)})
        teclado->add(w, [this] {
            // Enter jumps straight to the save button rather than stepping to the next box.
            ui->GrabarSalir->setFocus();
            return false;
        });
    // The button is both the last stop and the cancel button, so Escape also closes through done
    // and saves.
    teclado->add(ui->GrabarSalir).setCancelButton(ui->GrabarSalir);
    // accept leads to done, where the saving happens; the click itself saves nothing.
    connect(ui->GrabarSalir, &QPushButton::clicked, this, &TForm_Parametros::accept);
    // Tests the port as currently typed, before it is saved.
    connect(ui->ProbarPuerto, &QPushButton::clicked, this,
            [this] { m_parametros.probarPuerto(ui->Puerto->text()); });
}

// Defaulted here, where Ui::TForm_Parametros is complete, because unique_ptr must see the full
// type to destroy it.
TForm_Parametros::~TForm_Parametros() = default;

void TForm_Parametros::mostrar(const ValoresParametros& v)
{
    ui->ValidarSaldo->setChecked(v.validarSaldo);
    ui->DeudaPrecioActual->setChecked(v.deudaPrecioActual);
    ui->DescuentoPorcentaje->setChecked(v.descuentoEnPorcentaje);
    ui->TraspasosSinBodega->setChecked(v.traspasosSinBodega);
    ui->MediosDePago->setChecked(v.mediosDePago);
    ui->VentasPorValor->setChecked(v.ventasPorValor);
    ui->TresVentas->setChecked(v.tresVentas);
    ui->MostrarVisor->setChecked(v.mostrarVisor);
    ui->PromocionesAutomaticas->setChecked(v.promocionesAutomaticas);
    ui->RedondeoEfectivo->setChecked(v.redondeoEfectivo);
    ui->DescMaximo->setText(v.descMaximo);
    ui->PuertoGaveta->setText(v.puertoGaveta);
    ui->PermisoDescto->setText(v.permisoDescto);
    ui->PorcDescuento->setText(v.porcDescuento);
    ui->Tipo->setText(v.tipo);
    ui->Puerto->setText(v.puerto);
    ui->Largo->setText(v.largo);
}

ValoresParametros TForm_Parametros::leer() const
{
    ValoresParametros v;
    v.validarSaldo = ui->ValidarSaldo->isChecked();
    v.deudaPrecioActual = ui->DeudaPrecioActual->isChecked();
    v.descuentoEnPorcentaje = ui->DescuentoPorcentaje->isChecked();
    v.traspasosSinBodega = ui->TraspasosSinBodega->isChecked();
    v.mediosDePago = ui->MediosDePago->isChecked();
    v.ventasPorValor = ui->VentasPorValor->isChecked();
    v.tresVentas = ui->TresVentas->isChecked();
    v.mostrarVisor = ui->MostrarVisor->isChecked();
    v.promocionesAutomaticas = ui->PromocionesAutomaticas->isChecked();
    v.redondeoEfectivo = ui->RedondeoEfectivo->isChecked();
    v.descMaximo = ui->DescMaximo->text();
    v.puertoGaveta = ui->PuertoGaveta->text();
    v.permisoDescto = ui->PermisoDescto->text();
    v.porcDescuento = ui->PorcDescuento->text();
    v.tipo = ui->Tipo->text();
    v.puerto = ui->Puerto->text();
    v.largo = ui->Largo->text();
    return v;
}

// Maps a refused Campo to its box; Ninguno and Error fall through to the save button.
QWidget* TForm_Parametros::campo(Parametros::Campo c) const
{
    switch (c) {
    case Parametros::Campo::DescMaximo: return ui->DescMaximo;
    case Parametros::Campo::Tipo: return ui->Tipo;
    case Parametros::Campo::Puerto: return ui->Puerto;
    case Parametros::Campo::Largo: return ui->Largo;
    case Parametros::Campo::PorcDescuento: return ui->PorcDescuento;
    case Parametros::Campo::Error:
    case Parametros::Campo::Ninguno: break;
    }
    return ui->GrabarSalir;
}

// Every close, whether accept or reject, runs cerrar; the result code goes on to Pantalla only
// once nothing was refused.
void TForm_Parametros::done(int resultado)
{
    ValoresParametros v = leer();
    const Parametros::Campo refusado = m_parametros.cerrar(v);
    if (refusado != Parametros::Campo::Ninguno) {
        // On a database Error the screen also stays open, with focus on the save button, from
        // where closing tries the save again.
        campo(refusado)->setFocus();
        return;
    }
    Pantalla::done(resultado);
}

}  // namespace abarrix
