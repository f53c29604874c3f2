/*
 * Maintains the receipt printers: a one-column grid lists them and a hidden panel edits one.
 * Agregar opens the panel blank with the name editable and sets m_nueva. Editar opens it for the
 * selected printer with the name locked and its counter loaded. Grabar either adds the printer or
 * changes its counter, depending on m_nueva. Every write that reports done refreshes the grid from
 * the database.
 */
#include "console/ui/TForm_Impresoras.h"

#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "ui_TForm_Impresoras.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>

namespace abarrix {

TForm_Impresoras::TForm_Impresoras(const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
    : PantallaConfiguracion(root, prompter, parent), ui(std::make_unique<Ui::TForm_Impresoras>())
{
    ui->setupUi(this);
    ui->Grilla->setColumnCount(1);
    ui->Grilla->setHorizontalHeaderLabels({QStringLiteral("IMPRESORA")});
    ui->Grilla->horizontalHeader()->setStretchLastSection(true);
    // Only digits, dots and hyphens can be typed into the counter; an empty text also passes the
    // validator.
    ui->Correlativo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), ui->Correlativo));
    // The panel stays hidden until Agregar or Editar opens it.
    ui->Panel->hide();
    if (conectada())
        refrescar();

    connect(ui->Agregar, &QPushButton::clicked, this, &TForm_Impresoras::agregar);
    connect(ui->Editar, &QPushButton::clicked, this, &TForm_Impresoras::editar);
    connect(ui->Eliminar, &QPushButton::clicked, this, &TForm_Impresoras::eliminar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TForm_Impresoras::grabar);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new EnterNavigator(this);
    keys->add(ui->Impresora).add(ui->Correlativo).add(ui->Grabar);
    keys->setCancelButton(ui->Terminar);
}

TForm_Impresoras::~TForm_Impresoras() = default;

void TForm_Impresoras::refrescar()
{
    leer([this] {
        const QStringList impresoras = consola::Impresoras(m_db);
        // Setting the row count first drops the rows left over from a longer earlier list.
        ui->Grilla->setRowCount(impresoras.size());
        for (int fila = 0; fila < impresoras.size(); ++fila)
            ui->Grilla->setItem(fila, 0, new QTableWidgetItem(impresoras[fila]));
        // Selecting the first row lets Editar and Eliminar act without a click; with an empty list
        // there is no current item, and actual() returns an empty text.
        if (!impresoras.isEmpty())
            ui->Grilla->setCurrentCell(0, 0);
    });
}

QString TForm_Impresoras::actual() const
{
    const QTableWidgetItem* item = ui->Grilla->currentItem();
    return item ? item->text() : QString();
}

void TForm_Impresoras::agregar()
{
    m_nueva = true;
    ui->Panel->show();
    ui->Impresora->clear();
    ui->Correlativo->clear();
    MarcarEditable(ui->Impresora, true);
    ui->Impresora->setFocus();
}

void TForm_Impresoras::editar()
{
    const QString impresora = actual();
    // With no printer selected there is nothing to edit, and the panel stays as it was.
    if (impresora.isEmpty())
        return;
    m_nueva = false;
    ui->Panel->show();
    ui->Impresora->setText(impresora);
    MarcarEditable(ui->Impresora, false);
    leer([&] {
        // The counter is shown with no decimals, rounded: 1234.6 becomes "1235".
        ui->Correlativo->setText(QString::number(consola::ValorCorrelativo(m_db, impresora), 'f', 0));
    });
    ui->Correlativo->setFocus();
}

void TForm_Impresoras::grabar()
{
    const QString impresora = ui->Impresora->text();
    const QString correlativo = ui->Correlativo->text();
    const consola::Aviso aviso = aplicar([&] {
        return m_nueva ? consola::AgregarImpresora(m_db, impresora, correlativo)
                       : consola::ModificarCorrelativo(m_db, impresora, correlativo);
    });
    // On failure, focus goes to the field the Aviso names: the name for Campo::Impresora, the
    // counter for anything else. The panel stays open.
    if (!aviso.hecho) {
        (aviso.campo == consola::Aviso::Campo::Impresora ? ui->Impresora : ui->Correlativo)->setFocus();
        return;
    }
    ui->Panel->hide();
    refrescar();
}

void TForm_Impresoras::eliminar()
{
    const QString impresora = actual();
    // Nothing is asked when no row is selected, and the grid is refreshed only after a deletion
    // that reports done.
    if (!impresora.isEmpty() && aplicar([&] { return consola::EliminarImpresora(m_db, impresora); }).hecho)
        refrescar();
}

}  // namespace abarrix
