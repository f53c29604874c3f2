/*
 * Shows one product's stored floor and warehouse stock beside boxes for the counted amounts,
 * together with its cost, margin and sale price, and returns what was confirmed. pedir fills the
 * boxes, makes the counted ones editable only when AjusteStock allows it, and blocks in exec.
 * registrar rereads every box, builds the ConteoStock and accepts, while Cancelar leaves the
 * result empty. Enter on cost or margin recomputes the price, and Enter on the price recomputes
 * the margin.
 */
#include "catalogue/ui/TIngresoAjuStock.h"
#include "ui_TIngresoAjuStock.h"

#include "catalogue/Precios.h"
#include "catalogue/ui/EntradaCompra.h"
#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"

#include <QRegularExpressionValidator>

namespace abarrix {

namespace {

const QString kCantidadInvalida = QStringLiteral("Debe Ingresar una cantidad Válida");
const QString kCostoInvalido = QStringLiteral("Debe ingresar un valor de Costo mayor o igual a 0.");
const QString kMargenInvalido = QStringLiteral("Margen debe ser mayor que 0%.");

// Fixed two decimals, e.g. 3.456 shows as 3.46.
QString dosDecimales(double v) { return QString::number(v, 'f', 2); }

}  // namespace

TIngresoAjuStock::TIngresoAjuStock(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TIngresoAjuStock>())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    marcarCajasDeLectura(this);
    // These boxes accept only digits and dots, so no minus sign can be typed; cost and price are
    // not filtered.
    for (QLineEdit* e : {ui->RealSala, ui->RealBodega, ui->MkMargen})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    (new EnterNavigator(this))
        ->add(ui->RealSala, [this] { return leerCantidad(ui->RealSala, ui->Sala, ui->AjusteSala).has_value(); })
        .add(ui->RealBodega, [this] {
            // The warehouse count is the last quantity, so a readable one jumps straight to OK.
            if (leerCantidad(ui->RealBodega, ui->Bodega, ui->AjusteBodega))
                ui->OK->setFocus();
            return false;
        })
        .add(ui->MkCosto, [this] { return enterCostoMargen(); })
        .add(ui->MkMargen, [this] { return enterCostoMargen(); })
        .add(ui->MkPrecio, [this] {
            enterPrecio();
            ui->OK->setFocus();
            return false;
        })
        .add(ui->OK)
        .add(ui->Cancelar)
        .setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, &TIngresoAjuStock::registrar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TIngresoAjuStock::~TIngresoAjuStock() = default;

std::optional<ConteoStock> TIngresoAjuStock::pedir(const Producto& producto, const ExistenciaAjuste& existencia)
{
    // Cleared first so a dialog closed without registrar returns nothing.
    m_conteo.reset();
    ui->Descripcion->setText(producto.descripcion);
    ui->Sala->setText(dosDecimales(existencia.sala));
    // The counted boxes start at the stored amounts, so an untouched dialog records no change and
    // both adjustments read 0.00.
    ui->RealSala->setText(dosDecimales(existencia.sala));
    ui->Bodega->setText(dosDecimales(existencia.bod));
    ui->RealBodega->setText(dosDecimales(existencia.bod));
    ui->AjusteSala->setText(dosDecimales(0));
    ui->AjusteBodega->setText(dosDecimales(0));
    ui->MkCosto->setText(dosDecimales(producto.costo));
    ui->MkMargen->setText(dosDecimales(producto.margen));
    ui->MkPrecio->setText(dosDecimales(producto.precioVenta));
    // Without permission the counted boxes stay read-only and focus starts on OK.
    const bool cuenta = AjusteStock(m_ctx).puedeAjustar();
    for (QLineEdit* e : {ui->RealSala, ui->RealBodega})
        MarcarEditable(e, cuenta);
    QWidget* primero = cuenta ? static_cast<QWidget*>(ui->RealSala) : ui->OK;
    primero->setFocus();
    if (cuenta)
        ui->RealSala->selectAll();
    exec();
    return m_conteo;
}

bool TIngresoAjuStock::refusar(QLineEdit* campo, const QString& texto)
{
    return refusarCampo(m_ctx, campo, texto);
}

std::optional<double> TIngresoAjuStock::leerCantidad(QLineEdit* real, QLineEdit* sistema, QLineEdit* ajuste)
{
    const std::optional<double> q = leerNumero(real->text());
    if (!q) {
        refusar(real, kCantidadInvalida);
        return std::nullopt;
    }
    // An unreadable stored amount counts as 0; e.g. counted 12 against stored 10 shows 2.00.
    ajuste->setText(dosDecimales(*q - leerNumero(sistema->text()).value_or(0)));
    return q;
}

std::optional<double> TIngresoAjuStock::leerCosto()
{
    const std::optional<double> costo = leerNumero(ui->MkCosto->text());
    // A zero cost is accepted; only a negative or unreadable one is refused.
    if (!costo || *costo < 0) {
        refusar(ui->MkCosto, kCostoInvalido);
        return std::nullopt;
    }
    return costo;
}

std::optional<double> TIngresoAjuStock::leerMargen()
{
    const std::optional<double> margen = leerNumero(ui->MkMargen->text());
    if (!margen || *margen < 0) {
        refusar(ui->MkMargen, kMargenInvalido);
        return std::nullopt;
    }
    return margen;
}

bool TIngresoAjuStock::enterCostoMargen()
{
    const std::optional<double> costo = leerCosto();
    if (!costo)
        return false;
    // An empty margin is not refused: Enter on the cost just moves focus to the margin box.
    if (ui->MkMargen->text().trimmed().isEmpty()) {
        ui->MkMargen->setFocus();
        return false;
    }
    const std::optional<double> margen = leerMargen();
    if (!margen)
        return false;
    // True only once both values are valid and the price has been rewritten from them.
    ui->MkPrecio->setText(dosDecimales(ajuste::precioConMargen(*costo, *margen)));
    return true;
}

bool TIngresoAjuStock::enterPrecio()
{
    const std::optional<double> precio = leerNumero(ui->MkPrecio->text());
    const std::optional<double> costo = leerNumero(ui->MkCosto->text());
    // An invalid price or cost is ignored without a message, leaving the margin as it was.
    if (!precio || *precio <= 0 || !costo || *costo < 0)
        return false;
    // When no margin can be derived from the pair, the margin box keeps its value.
    if (const std::optional<double> margen = precio::margen(*costo, *precio))
        ui->MkMargen->setText(dosDecimales(*margen));
    return true;
}

void TIngresoAjuStock::registrar()
{
    // The counted quantities are taken as they stand, confirmed with Enter or not, so the
    // movements always match what the stock row becomes.
    const std::optional<double> sala = leerCantidad(ui->RealSala, ui->Sala, ui->AjusteSala);
    // Each read runs only if the one before succeeded, so only the first bad box is refused and
    // focused.
    const std::optional<double> bodega = sala ? leerCantidad(ui->RealBodega, ui->Bodega, ui->AjusteBodega) : std::nullopt;
    const std::optional<double> costo = bodega ? leerCosto() : std::nullopt;
    const std::optional<double> margen = costo ? leerMargen() : std::nullopt;
    if (!margen)
        return;
    // A price box that cannot be read falls back to the price computed from cost and margin.
    const double precio = leerNumero(ui->MkPrecio->text()).value_or(ajuste::precioConMargen(*costo, *margen));
    m_conteo = ConteoStock{*sala, *bodega, *costo, *margen, precio};
    accept();
}

}  // namespace abarrix
