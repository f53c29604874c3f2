#include "sales/ui/TFormCorre.h"

#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "sales/Correlativos.h"
#include "sales/ui/TFormModBoleta.h"
#include "ui_TFormCorre.h"

#include <QKeyEvent>
#include <QStandardItemModel>

namespace abarrix {

namespace {

constexpr int kDatosBoleta = Qt::UserRole + 1;

QStandardItem* celda(const QVariant& valor)
{
    auto* item = new QStandardItem;
    item->setData(valor, Qt::DisplayRole);
    item->setEditable(false);
    return item;
}

}  // namespace

TFormCorre::TFormCorre(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TFormCorre>()),
      m_correlativos(new QStandardItemModel(this)), m_boletas(new QStandardItemModel(this))
{
    ui->setupUi(this);
    ui->GrillaCorrelativo->setModel(m_correlativos);
    ui->GrillaBoletas->setModel(m_boletas);
    ui->GrillaBoletas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->GrillaBoletas->installEventFilter(this);
    connect(ui->ComboCaja, &QComboBox::activated, this, [this] { cargar(); });
    connect(ui->GrillaBoletas, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { corregir(i.row()); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

TFormCorre::~TFormCorre() = default;

void TFormCorre::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cargarCajas();
    cargar();
}

bool TFormCorre::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->GrillaBoletas && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && ui->GrillaBoletas->currentIndex().isValid()) {
            corregir(ui->GrillaBoletas->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCorre::cargarCajas()
{
    const QString elegida = ui->ComboCaja->currentText();
    ui->ComboCaja->clear();
    if (const auto cajas = ListaCajas(m_ctx.db)) {
        for (const TEntidadCaja& caja : *cajas)
            ui->ComboCaja->addItem(caja.nombre);
    }
    // First shown on this register's receipts: every register's history is long to list.
    ui->ComboCaja->setCurrentIndex(ui->ComboCaja->findText(elegida.isEmpty() ? m_ctx.CajaActual : elegida));
}

void TFormCorre::cargar()
{
    m_correlativos->clear();
    m_boletas->clear();
    m_correlativos->setHorizontalHeaderLabels({QStringLiteral("IMPRESORA"), QStringLiteral("CORRELATIVO")});
    m_boletas->setHorizontalHeaderLabels(
        {QStringLiteral("BOLETA"), QStringLiteral("FECHA"), QStringLiteral("MONTO"), QStringLiteral("CAJA")});
    try {
        for (const Contador& c : Contadores(m_ctx.db))
            m_correlativos->appendRow({celda(c.IMPRESORA), celda(qint64(c.CORRELATIVO))});
        for (const BoletaEmitida& b : BoletasEmitidas(m_ctx.db, ui->ComboCaja->currentText())) {
            QList<QStandardItem*> fila{celda(qint64(b.BOLETA)), celda(b.FECHA), celda(qint64(b.MONTO)),
                                       celda(b.CAJA)};
            fila.first()->setData(QVariant::fromValue(b.NROOPER), kDatosBoleta);
            m_boletas->appendRow(fila);
        }
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
}

void TFormCorre::corregir(int fila)
{
    const BoletaEmitida anterior{m_boletas->item(fila, 0)->data(Qt::DisplayRole).toDouble(),
                                 m_boletas->item(fila, 1)->data(Qt::DisplayRole).toDateTime(),
                                 m_boletas->item(fila, 2)->data(Qt::DisplayRole).toDouble(),
                                 m_boletas->item(fila, 3)->text(),
                                 m_boletas->item(fila, 0)->data(kDatosBoleta).toInt()};
    TFormModBoleta(m_ctx, anterior, this).exec();
    cargar();
    // Back on the row the receipt had, by its previous number and register.
    for (int i = 0; i < m_boletas->rowCount(); ++i) {
        if (m_boletas->item(i, 0)->data(Qt::DisplayRole).toDouble() == anterior.BOLETA
            && m_boletas->item(i, 3)->text() == anterior.CAJA) {
            ui->GrillaBoletas->setCurrentIndex(m_boletas->index(i, 0));
            break;
        }
    }
}

}  // namespace abarrix
