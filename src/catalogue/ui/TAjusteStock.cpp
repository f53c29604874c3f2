/*
 * Screen that lists every MAESTOCK row with its floor and warehouse quantities. The user can jump
 * to a product by code or through the general search. Enter on a row asks for a count and records
 * it as a stock adjustment. The list model is rebuilt from the database whenever the program shows
 * the screen, on F5 and after each adjustment, and the row of the product just handled is selected
 * again. Database work goes through ConBase, which tells failures while the screen stays open.
 */
#include "catalogue/ui/TAjusteStock.h"
#include "ui_TAjusteStock.h"

#include "catalogue/AjusteStock.h"
#include "catalogue/CatalogoProductos.h"
#include "catalogue/ui/TIngresoAjuStock.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/BusquedaGral.h"
#include "foundation/ConBase.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace abarrix {

namespace {

constexpr int AyudaAjusteStock = 33;
constexpr int kPrimeraCantidad = 2;  // the quantity columns follow code and description

// The stock rows, their quantities shown with two decimals.
class ListaStock : public ListaPaginada {
public:
    using ListaPaginada::ListaPaginada;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Example: a floor quantity of 3 shows as "3.00". The code and description columns keep
        // the base formatting.
        if (role == Qt::DisplayRole && index.isValid() && index.column() >= kPrimeraCantidad)
            return QString::number(fila(index.row()).value(columnas()[index.column()].campo).toDouble(), 'f', 2);
        return ListaPaginada::data(index, role);
    }
};

}  // namespace

TAjusteStock::TAjusteStock(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TAjusteStock>())
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("Operación Ajustes de Stock"));
    (new EnterNavigator(this))
        ->add(ui->CodIng, [this] { return enterCodigo(); })
        .add(ui->grilla, [this] {
            // ajustar puts the focus back on the grid itself, and the handler always answers
            // false.
            ajustar();
            return false;
        })
        .setCancelButton(ui->Terminar);
    // Keypad plus in the code box opens the general search.
    onKeypadPlus(ui->CodIng, [this] { buscar(); });
    // The filter lets eventFilter below take Escape and F5 pressed in the grid.
    ui->grilla->installEventFilter(this);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaAjusteStock); });
}

TAjusteStock::~TAjusteStock() = default;

void TAjusteStock::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // A spontaneous show comes from the window system, so the list is reloaded and the code
    // cleared only when the program shows the screen.
    if (event->spontaneous())
        return;
    cargar();
    ui->CodIng->clear();
    ui->CodIng->setFocus();
}

bool TAjusteStock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->grilla && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // The key is consumed here, so it never reaches the dialog's own Escape handling.
        if (tecla == Qt::Key_Escape) {  // back to the code, the screen stays
            ui->CodIng->setFocus();
            ui->CodIng->selectAll();
            return true;
        }
        if (tecla == Qt::Key_F5) {
            // Rebuilds the list from the database and selects the current row's code again.
            cargar(codigoActual());
            return true;
        }
    }
    return Pantalla::eventFilter(watched, event);
}

void TAjusteStock::cargar(const QString& codigo)
{
    ConBase(m_ctx.prompter, [&] {
        // The warehouse column is computed as shop minus floor rather than read from ACTUALBOD,
        // the same figure as ExistenciaBodega::bodega.
        auto lista = std::make_unique<ListaStock>(
            m_ctx.db,
            ConsultaLista{QStringLiteral("CODIDBASICO, DESCRIPCION, coalesce(ACTUALSALA, 0) as ACTUALSALA,"
                                         " coalesce(ACTUALNEGOCIO, 0) - coalesce(ACTUALSALA, 0) as ACTUALBODEGA"),
                          QStringLiteral("MAESTOCK"), {}, QStringLiteral("CODIDBASICO"), {}},
            QList<ColumnaBusqueda>{{QStringLiteral("CODIDBASICO"), QStringLiteral("Código"), 6},
                                   {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), 40},
                                   {QStringLiteral("ACTUALSALA"), QStringLiteral("Sala"), 10},
                                   {QStringLiteral("ACTUALBODEGA"), QStringLiteral("Bodega"), 10}});
        // The new model is set on the view before the move releases the old one, so the view never
        // points at a destroyed model.
        ui->grilla->setModel(lista.get());
        m_lista = std::move(lista);
        ui->grilla->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // Example: with 50 rows and a code whose position would be 60, row 49 is selected. An
        // empty list selects nothing.
        const int fila = codigo.isEmpty() ? 0 : m_lista->filasAntesDe(QStringLiteral("CODIDBASICO"), codigo);
        if (m_lista->rowCount() > 0)
            ui->grilla->selectRow(std::min(fila, m_lista->rowCount() - 1));
    });
}

bool TAjusteStock::enterCodigo()
{
    const QString texto = ui->CodIng->text().trimmed();
    // An empty code lets Enter move on without a lookup.
    if (texto.isEmpty())
        return true;
    std::optional<Producto> p;
    // On a database failure ConBase has already told the error, and false is returned.
    if (!ConBase(m_ctx.prompter, [&] { p = CatalogoProductos(m_ctx.db).buscar(texto); }))
        return false;
    if (!p) {
        m_ctx.prompter.information(QStringLiteral("Código de Producto no Ingresado. Presione \"+\" para ver lista de "
                                                  "productos."));
        ui->CodIng->selectAll();
        return false;
    }
    // Without a list there is no row to select.
    if (m_lista)
        ConBase(m_ctx.prompter, [&] {
            ui->grilla->selectRow(m_lista->filasAntesDe(QStringLiteral("CODIDBASICO"), p->codIdBasico));
        });
    return true;
}

void TAjusteStock::buscar()
{
    // Created on first use and reused afterwards.
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString codigo;
    m_busqueda->buscar(LlamadorBusqueda::AjusteStock, cancelada, codigo);
    if (cancelada)
        return;
    ui->CodIng->setText(codigo);
    // The chosen code goes through the same check as a typed one, and the focus moves to the grid
    // only when that check returns true.
    if (enterCodigo())
        ui->grilla->setFocus();
}

QString TAjusteStock::codigoActual() const
{
    const QModelIndex i = ui->grilla->currentIndex();
    // Empty when there is no list or no current row, in which case ajustar does nothing.
    return m_lista && i.isValid() ? m_lista->fila(i.row()).value(QStringLiteral("CODIDBASICO")).toString() : QString();
}

void TAjusteStock::ajustar()
{
    const QString codigo = codigoActual();
    if (codigo.isEmpty())
        return;
    AjusteStock ajuste(m_ctx);
    std::optional<Producto> producto;
    std::optional<ExistenciaAjuste> existencia;
    if (!ConBase(m_ctx.prompter, [&] {
            producto = CatalogoProductos(m_ctx.db).buscar(codigo);
            existencia = ajuste.existencia(codigo);
        }))
        return;
    // No stock row for the code: nothing is asked.
    if (!existencia)
        return;
    if (!producto) {  // a stock row left without its product: counted all the same
        producto = Producto{};
        producto->codIdBasico = codigo;
        producto->descripcion = m_lista->fila(ui->grilla->currentIndex().row()).value(QStringLiteral("DESCRIPCION")).toString();
    }
    // Created on first use and reused for later counts.
    if (!m_ingreso)
        m_ingreso = std::make_unique<TIngresoAjuStock>(m_ctx, this);
    const std::optional<ConteoStock> conteo = m_ingreso->pedir(*producto, *existencia);
    if (!conteo)
        return;
    bool registrado = false;
    // The message is told only when ConBase succeeded and registrar returned true. The list is
    // reloaded either way, so the shown quantities match the base.
    if (ConBase(m_ctx.prompter, [&] { registrado = ajuste.registrar(codigo, *conteo); }) && registrado)
        m_ctx.prompter.information(QStringLiteral("Realizado el Ajuste de Stock para ") + producto->descripcion);
    cargar(codigo);
    ui->grilla->setFocus();
}

}  // namespace abarrix
