/*
 * Lists the product table in a paged grid and acts on the selected product with Enter. In margin
 * mode the grid shows cost, margin and sale price and Enter opens the price screen; in state mode
 * it shows the state and Enter switches it through the held ModPrecio. The code box, or the keypad
 * plus search, jumps the grid to a product. The list is rebuilt each time the screen is shown and
 * after every action, with the same product reselected so the change shows under the cursor.
 */
#include "catalogue/ui/TEstMargen.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/ui/TModPrecio.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/BusquedaGral.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TEstMargen.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace abarrix {

TEstMargen::TEstMargen(AppContext& ctx, Modo modo, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), m_modo(modo), ui(std::make_unique<Ui::TEstMargen>()), m_mod(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    const bool margenes = modo == Modo::Margenes;
    setWindowTitle(margenes ? QStringLiteral("El Abarrix v. 2004 - Modificación de Margen de Productos")
                            : QStringLiteral("El Abarrix v. 2004 - Modificación de Estado de Productos"));
    ui->Titulo->setText(margenes ? QStringLiteral("Modificación de Márgenes de Productos")
                                 : QStringLiteral("ACTIVA/DESACTIVA"));
    (new EnterNavigator(this))
        ->add(ui->Codigo, [this] { return enterCodigo(); })
        .add(ui->Grilla, [this] {
            // Enter on the grid acts on the current row and returns false, so focus stays on the
            // grid for the next product.
            actuar();
            return false;
        })
        .setCancelButton(ui->Ok);
    onKeypadPlus(ui->Codigo, [this] { buscar(); });
    ui->Grilla->installEventFilter(this);
    connect(ui->Ok, &QPushButton::clicked, this, &TEstMargen::reject);
    // The help topic shown depends on the mode.
    connect(ui->Ayuda, &QPushButton::clicked, this, [this, margenes] { MostrarAyuda(*this, m_ctx, margenes ? 47 : 48); });
}

TEstMargen::~TEstMargen() = default;

void TEstMargen::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // Reloaded on every show so changes made since the last visit appear; the code box then starts
    // empty.
    cargar();
    ui->Codigo->clear();
    ui->Codigo->setFocus();
}

bool TEstMargen::eventFilter(QObject* watched, QEvent* event)
{
    // Escape on the grid is consumed and returns the user to the code box with its text selected,
    // instead of reaching the dialog's own Escape handling.
    if (watched == ui->Grilla && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ui->Codigo->setFocus();
        ui->Codigo->selectAll();
        return true;
    }
    return Pantalla::eventFilter(watched, event);
}

void TEstMargen::cargar(const QString& codigo)
{
    // Code and description are shown in both modes and the other columns depend on the mode,
    // though the query always reads all six fields.
    QList<ColumnaBusqueda> columnas{{QStringLiteral("CODIDBASICO"), QStringLiteral("Código"), 6},
                                    {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), 40}};
    if (m_modo == Modo::Margenes)
        columnas << ColumnaBusqueda{QStringLiteral("COSTO"), QStringLiteral("Costo Bruto"), 12}
                 << ColumnaBusqueda{QStringLiteral("MARGEN"), QStringLiteral("Margen %"), 10}
                 << ColumnaBusqueda{QStringLiteral("PRECIOVENTA"), QStringLiteral("Precio Venta"), 12};
    else
        columnas << ColumnaBusqueda{QStringLiteral("ESTADO"), QStringLiteral("Estado"), 10};
    try {
        auto lista = std::make_unique<ListaPaginada>(
            m_ctx.db,
            ConsultaLista{QStringLiteral("CODIDBASICO, DESCRIPCION, COSTO, MARGEN, PRECIOVENTA, ESTADO"),
                          QStringLiteral("MAESPRDT"), {}, QStringLiteral("CODIDBASICO"), {}},
            columnas);
        // The view gets the new model before m_lista takes it, so the old model is destroyed only
        // after the view has stopped using it.
        ui->Grilla->setModel(lista.get());
        m_lista = std::move(lista);
        ui->Grilla->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // With a code, the row selected is the count of rows before that code in code order, which
        // is its own row; e.g. three codes before it selects row 3.
        if (!codigo.isEmpty())
            ui->Grilla->selectRow(m_lista->filasAntesDe(QStringLiteral("CODIDBASICO"), codigo));
        else if (m_lista->rowCount() > 0)
            ui->Grilla->selectRow(0);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
}

bool TEstMargen::enterCodigo()
{
    // An empty box returns true without touching the grid; an unknown code or a database error
    // returns false and keeps focus in the box.
    const QString texto = ui->Codigo->text().trimmed();
    if (!texto.isEmpty()) {
        std::optional<Producto> p;
        try {
            p = CatalogoProductos(m_ctx.db).buscar(texto);
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
            return false;
        }
        if (!p) {
            m_ctx.prompter.information(QStringLiteral("Producto no ingresado en la base."));
            ui->Codigo->selectAll();
            return false;
        }
        if (m_lista)
            ui->Grilla->selectRow(m_lista->filasAntesDe(QStringLiteral("CODIDBASICO"), p->codIdBasico));
    }
    return true;
}

void TEstMargen::buscar()
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    // Starts as cancelled, so the screen stays as it is unless the search reports a choice.
    bool cancelada = true;
    QString codigo;
    m_busqueda->buscar(LlamadorBusqueda::EstMargen, cancelada, codigo);
    if (cancelada)
        return;
    ui->Codigo->setText(codigo);
    // Focus moves to the grid only when the code found a product.
    if (enterCodigo())
        ui->Grilla->setFocus();
}

QString TEstMargen::codigoActual() const
{
    const QModelIndex i = ui->Grilla->currentIndex();
    return m_lista && i.isValid() ? m_lista->fila(i.row()).value(QStringLiteral("CODIDBASICO")).toString() : QString();
}

void TEstMargen::actuar()
{
    const QString codigo = codigoActual();
    // No list or no current row gives an empty code, and nothing is done.
    if (codigo.isEmpty())
        return;
    if (m_modo == Modo::Margenes) {
        // The price screen is created once and reused, set up on the chosen code before each
        // opening.
        if (!m_precios)
            m_precios = std::make_unique<TModPrecio>(m_ctx, this);
        m_precios->prepararDesdeLista(codigo);
        abrir(*m_precios);
    } else {
        m_mod.cambiarEstado(codigo);
    }
    // Reloading on the same code shows the new margin, price or state and keeps the cursor on the
    // product.
    cargar(codigo);
    ui->Grilla->setFocus();
}

}  // namespace abarrix
