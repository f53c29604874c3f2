/*
 * Moves one product at a time from the warehouse to the sales floor. elegir finds the typed or
 * searched product with its warehouse and floor stock, and keeps it in m_producto only when both
 * are found. enterCantidad then reads the quantity, reads the stock again, asks about shortages or
 * floor overflow and has m_salida record the move, setting m_movido. Every key and button checks
 * those two members, and mostrarLista redraws the grid from m_salida's list after each move.
 */
#include "catalogue/ui/TSalidaBodega.h"
#include "ui_TSalidaBodega.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/ui/EntradaCompra.h"
#include "catalogue/ui/TModPrecio.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/ConBase.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QHeaderView>
#include <QShortcut>

namespace abarrix {

namespace {
constexpr int AyudaSalidaBodega = 32;

// Quantities and stock are shown with two decimals: 1.5 becomes "1.50".
QString cantidad(double q) { return QString::number(q, 'f', 2); }
}  // namespace

TSalidaBodega::TSalidaBodega(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TSalidaBodega>()),
      m_salida(ctx.db, ctx.TraspasosSinBodega)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    marcarCajasDeLectura(this);
    ui->DBGrilla->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    (new EnterNavigator(this))
        ->add(ui->IngresoCodigo, [this] { return enterCodigo(); })
        .add(ui->Cantidad, [this] { return enterCantidad(); })
        .add(ui->OtroProducto)
        .add(ui->DBGrilla)
        .add(ui->Terminar)
        .setCancelButton(ui->Terminar);
    onKeypadPlus(ui->IngresoCodigo, [this] { buscar(); });
    // F5 reaches the price screen from anywhere in this window; modificarPrecio ignores it while
    // no product is kept.
    auto* f5 = new QShortcut(Qt::Key_F5, this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &TSalidaBodega::modificarPrecio);
    connect(ui->OtroProducto, &QPushButton::clicked, this, &TSalidaBodega::otroProducto);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaSalidaBodega); });
    // Terminar goes through done below, so a code still in the box is asked about first.
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    limpiar();
}

TSalidaBodega::~TSalidaBodega() = default;

bool TSalidaBodega::refusar(QLineEdit* campo, const QString& texto)
{
    return refusarCampo(m_ctx, campo, texto);
}

void TSalidaBodega::limpiar()
{
    m_producto.reset();
    m_movido = false;
    for (QLineEdit* e : {ui->IngresoCodigo, ui->Descripcion, ui->StockBodega, ui->StockSala, ui->Cantidad})
        e->clear();
    ui->IngresoCodigo->setFocus();
}

bool TSalidaBodega::enterCodigo()
{
    const QString texto = ui->IngresoCodigo->text().trimmed();
    if (texto.isEmpty())
        return false;
    elegir(texto);
    return false;
}

// Returns true only when the product and its stock were both found, which modificarPrecio relies
// on. If the database work fails it returns before touching anything, so the previous product and
// boxes stay as they were.
bool TSalidaBodega::elegir(const QString& texto)
{
    std::optional<Producto> p;
    std::optional<ExistenciaBodega> e;
    if (!ConBase(m_ctx.prompter, [&] {
            p = CatalogoProductos(m_ctx.db).buscar(texto);
            if (p)
                e = m_salida.existencia(p->codIdBasico);
        }))
        return false;
    m_producto.reset();
    m_movido = false;
    ui->Cantidad->clear();
    if (!p) {
        ui->Descripcion->clear();
        return refusar(ui->IngresoCodigo, QStringLiteral("Producto no Ingresado en la Base"));
    }
    ui->IngresoCodigo->setText(p->codIdBasico);
    ui->Descripcion->setText(p->descripcion);
    // Without a stock record the product is shown but not kept in m_producto, so enterCantidad and
    // F5 ignore it.
    if (!e) {
        ui->StockBodega->clear();
        ui->StockSala->clear();
        m_ctx.prompter.warning(QStringLiteral("Problemas con la base de Stock."));
        ui->OtroProducto->setFocus();
        return false;
    }
    m_producto = p;
    ui->StockBodega->setText(cantidad(e->bod));
    ui->StockSala->setText(cantidad(e->sala));
    ui->Cantidad->setFocus();
    return true;
}

// The search dialog is built on first use and then reused; cancelada starts true, so a search that
// sets nothing chooses nothing.
void TSalidaBodega::buscar()
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString codigo;
    m_busqueda->buscar(LlamadorBusqueda::SalidaBodega, cancelada, codigo);
    if (!cancelada)
        elegir(codigo);
}

bool TSalidaBodega::enterCantidad()
{
    // With nothing kept, or already moved, a second Enter on the quantity cannot move the product
    // twice.
    if (!m_producto || m_movido)
        return false;
    const std::optional<double> q = SalidaBodega::leerCantidad(ui->Cantidad->text(), m_producto->medida);
    if (!q)
        return refusar(ui->Cantidad, QStringLiteral("Debe ingresar una cantidad válida mayor a 0."));
    const bool hecho = ConBase(m_ctx.prompter, [&] {
        // The stock is read again rather than taken from the boxes, so the questions use current
        // figures; a missing record throws, so ConBase ends the work as it does for a database
        // error.
        const std::optional<ExistenciaBodega> e = m_salida.existencia(m_producto->codIdBasico);
        if (!e)
            throw DbError(QStringLiteral("Problemas con la base de Stock."));
        if (!confirmar(*q, *e))
            return;
        m_salida.traspasar(m_producto->codIdBasico, m_producto->descripcion, m_producto->precioVenta, *q);
        m_movido = true;
    });
    // Not moved means either the work failed or a question was answered No; only the second case
    // selects the quantity for retyping.
    if (!m_movido) {
        if (hecho)  // a question answered No: back to the quantity
            ui->Cantidad->selectAll();
        return false;
    }
    mostrarLista();
    ui->OtroProducto->setFocus();
    return false;
}

// Asks up to two questions in order and returns false at the first No. The first comes when the
// warehouse holds less than q: with 2 in stock and q = 5 it asks, showing 2. The second comes when
// excesoSala returns an excess.
bool TSalidaBodega::confirmar(double q, const ExistenciaBodega& e)
{
    if (e.bodega() < q
        && !m_ctx.prompter.question(QStringLiteral("En Bodega queda %1 del producto. Desea realizar la operación?")
                                        .arg(QString::number(e.bodega()))))
        return false;
    const std::optional<double> exceso = e.excesoSala(q);
    return !exceso
           || m_ctx.prompter.question(QStringLiteral("El Stock Máximo de Sala de Venta es sobrepasado en %1. Desea "
                                                     "ingresar a Sala de todas formas?")
                                          .arg(QString::number(*exceso)));
}

void TSalidaBodega::mostrarLista()
{
    const QList<LineaTraspaso>& lista = m_salida.lista();
    ui->DBGrilla->setRowCount(int(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
        const LineaTraspaso& l = lista[i];
        ui->DBGrilla->setItem(i, 0, new QTableWidgetItem(l.descripcion));
        ui->DBGrilla->setItem(i, 1, new QTableWidgetItem(cantidad(l.cantidad)));
        ui->DBGrilla->setItem(i, 2, new QTableWidgetItem(money::format(l.precio)));
    }
}

// Picks the next step from the screen's state: an empty code box takes the focus, a finished move
// clears the boxes, a kept product not yet moved returns to its quantity, and a code that found
// nothing is selected for retyping.
void TSalidaBodega::otroProducto()
{
    if (ui->IngresoCodigo->text().trimmed().isEmpty()) {
        ui->IngresoCodigo->setFocus();
    } else if (m_movido) {
        limpiar();
    } else if (m_producto) {
        ui->Cantidad->setFocus();
    } else {
        ui->IngresoCodigo->setFocus();
        ui->IngresoCodigo->selectAll();
    }
}

void TSalidaBodega::modificarPrecio()
{
    if (!m_producto)
        return;
    TModPrecio precio(m_ctx, this);
    precio.prepararDesdeLista(m_producto->codIdBasico);
    abrir(precio);
    // elegir clears m_movido, so the flag is saved first and restored when the product is found
    // again; otherwise the same product could be moved a second time.
    const bool movido = m_movido;
    if (elegir(m_producto->codIdBasico) && movido) {  // the new price, the same step
        m_movido = true;
        ui->OtroProducto->setFocus();
    }
}

// Asks only when the code box has text, and a No keeps the screen open. Closing clears the boxes,
// then empties and redraws the list, so the next opening lists no moves.
void TSalidaBodega::done(int resultado)
{
    if (!ui->IngresoCodigo->text().trimmed().isEmpty()
        && !m_ctx.prompter.question(QStringLiteral("Desea Terminar la Salida de Productos de Bodega?")))
        return;
    limpiar();
    m_salida.vaciarLista();
    mostrarLista();
    Pantalla::done(resultado);
}

}  // namespace abarrix
