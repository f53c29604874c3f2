/*
 * Shows one running sale on a panel of widgets. enlazar ties the panel to a VentaEnCurso once;
 * after that, mostrar copies the sale's box texts onto the widgets and enfocar puts the focus
 * where the sale's last step asked. The lines grid is backed by a QStandardItemModel that the
 * panel owns and refills in place from the sale's lines. Callers only toggle the grid's visibility
 * and call mostrar after each step.
 */
#include "sales/ui/PanelVenta.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "sales/IngresoVenta.h"
#include "ui_PanelVenta.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace abarrix {

PanelVenta::PanelVenta(QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::PanelVenta>()), m_lineas(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    m_lineas->setHorizontalHeaderLabels({QStringLiteral("Cod."), QStringLiteral("Desc."), QStringLiteral("Cant."),
                                         QStringLiteral("TOTAL")});
    m_ui->DBGrid1->setModel(m_lineas);
    // The description column takes whatever width the code, quantity and total columns leave.
    m_ui->DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_ui->DBGrid1->verticalHeader()->hide();
}

PanelVenta::~PanelVenta() = default;

void PanelVenta::enlazar(VentaEnCurso& venta, bool conDecimales)
{
    m_venta = &venta;
    m_conDecimales = conDecimales;
    const int n = venta.numero();
    m_ui->Label6->setText(QStringLiteral("VENTA %1").arg(n));
    // Sale 1 keeps the object names the form was built with.
    if (n == 1)
        return;
    // Sales 2 and 3 name their controls as the first one, numbered.
    for (QWidget* w : findChildren<QWidget*>()) {
        QString nombre = w->objectName();
        if (nombre.endsWith(QLatin1Char('1')))
            nombre.chop(1);
        // For n = 2, "Saldo1" becomes "Saldo2", and a name with no trailing 1, such as "Etiqueta",
        // becomes "Etiqueta2".
        w->setObjectName(nombre + QString::number(n));
    }
}

void PanelVenta::mostrar()
{
    const CajasVenta& c = m_venta->cajas();
    Ui::PanelVenta& u = *m_ui;
    u.Etiqueta->setText(c.Etiqueta);
    u.Etiqueta->setStyleSheet(c.EtiquetaAzul ? QStringLiteral("color: blue;") : QStringLiteral("color: black;"));
    u.IngCodigo->setText(c.IngCodigo);
    u.DespCodigo->setText(c.DespCodigo);
    u.Descripcion->setText(c.Descripcion);
    u.Precio->setText(c.Precio);
    u.Cantidad->setText(c.Cantidad);
    u.Medida->setText(c.Medida);
    u.SubTotal->setText(c.SubTotal);
    u.Total->setText(c.Total);
    u.Saldo1->setText(c.Saldo);
    // A database error while reading the lines is caught here, so the box texts set above still
    // show.
    try {
        // With the grid shown, the lines it reads give the counter too: one read per step.
        const QString lineas = u.DBGrid1->isVisibleTo(this) ? VentaEnCurso::textoLineas(llenarGrilla())
                                                           : m_venta->textoLineas();
        u.LblCantidad1->setText(lineas);
        u.LblCantidad1->setVisible(!lineas.isEmpty());
    } catch (const DbError&) {
        // The counter and grid keep what they showed; the step that failed has said so.
    }
}

int PanelVenta::llenarGrilla()
{
    const QList<LineaVenta> lineas = m_venta->lineas();
    // Rows already shown only change their texts: a scan changes one line of a long sale, and
    // rebuilding every row made the grid lay itself out again on each Enter.
    m_lineas->setRowCount(int(lineas.size()));
    for (int fila = 0; fila < lineas.size(); ++fila) {
        const LineaVenta& l = lineas[fila];
        const QStringList textos{l.codigo, l.descripcion, money::formatCantidad(l.cantidad),
                                 money::formatThousands(l.total, m_conDecimales)};
        for (int columna = 0; columna < textos.size(); ++columna) {
            QStandardItem* celda = m_lineas->item(fila, columna);
            if (!celda) {
                celda = new QStandardItem;
                // Quantity and total (columns 2 and 3) are right-aligned; the alignment is set
                // only when the cell is first made.
                if (columna >= 2)
                    celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_lineas->setItem(fila, columna, celda);
            }
            // Only changed texts are written, so a scan that alters one line touches just that
            // line's cells.
            if (celda->text() != textos[columna])
                celda->setText(textos[columna]);
        }
    }
    // Keeps the newest line, the last row, in view.
    m_ui->DBGrid1->scrollToBottom();
    // The count feeds VentaEnCurso::textoLineas in mostrar, so the counter needs no second read.
    return int(lineas.size());
}

void PanelVenta::enfocar()
{
    switch (m_venta->foco()) {
    case FocoIngreso::Codigo:
        m_ui->IngCodigo->setFocus();
        break;
    case FocoIngreso::CodigoSeleccionado:
        m_ui->IngCodigo->setFocus();
        m_ui->IngCodigo->selectAll();
        break;
    case FocoIngreso::Totalizar:
        m_ui->Totalizar->setFocus();
        break;
    case FocoIngreso::Abortar:
        m_ui->Abortar->setFocus();
        break;
    }
}

void PanelVenta::mostrarGrilla(bool visible)
{
    m_ui->DBGrid1->setVisible(visible);
}

void PanelVenta::setCasillas(bool imprimir, bool registrar, bool registrarHabilitado)
{
    // The blockers keep the check boxes' toggle handlers from running while the sale's state is
    // copied onto them; they release when the method returns.
    const QSignalBlocker a(m_ui->CheckImprimir);
    const QSignalBlocker b(m_ui->CheckBoleta);
    m_ui->CheckImprimir->setChecked(imprimir);
    m_ui->CheckBoleta->setChecked(registrar);
    m_ui->CheckBoleta->setEnabled(registrarHabilitado);
}

}  // namespace abarrix
