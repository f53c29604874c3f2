/*
 * Edits the IMPBOLETA row of receipt field positions. Each column named by columnasImpBoleta has a
 * child widget with the same object name, which campo finds. FUENTE is a combo box and every other
 * column is a line edit. cargar fills the boxes from leerImpBoleta on every showing and on
 * Restaurar. grabar checks the position boxes and writes valores() through grabarImpBoleta. probar
 * prints a test page built from the boxes' current, possibly unsaved, values on the default
 * printer.
 */
#include "sales/ui/TImpresionFact.h"

#include "ui_TImpresionFact.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"

#include <QDate>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace abarrix {

namespace {

const QString kSoloNumeros = QStringLiteral(
    "Por favor sólo ingrese valores numéricos mayores a 0 para definir una posición en la Factura. Corrija por favor.");

}  // namespace

TImpresionFact::TImpresionFact(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TImpresionFact>())
{
    m_ui->setupUi(this);
    // The fonts offered; cargar later selects the stored one by name.
    m_ui->FUENTE->addItems({QStringLiteral("Courier New"), QStringLiteral("Arial"), QStringLiteral("Verdana")});

    auto* teclado = new EnterNavigator(this);
    // The Enter order follows the order of columnasImpBoleta.
    for (const QString& columna : columnasImpBoleta()) {
        QWidget* w = campo(columna);
        if (columna == QStringLiteral("FUENTE")) {
            teclado->add(w, [this] {
                if (!m_ui->FUENTE->currentText().trimmed().isEmpty())
                    return true;
                m_ctx.prompter.information(QStringLiteral("Seleccione Fuente."));
                return false;
            });
        } else if (esPosicionImpBoleta(columna)) {
            // The static_cast relies on each position column's widget being a QLineEdit.
            auto* box = static_cast<QLineEdit*>(w);
            teclado->add(w, [this, box] { return posicionValida(box); });
        } else {
            teclado->add(w);
        }
    }
    teclado->add(m_ui->Grabar).setCancelButton(m_ui->Terminar);

    connect(m_ui->Grabar, &QPushButton::clicked, this, &TImpresionFact::grabar);
    connect(m_ui->Restaurar, &QPushButton::clicked, this, &TImpresionFact::cargar);
    connect(m_ui->Prueba, &QPushButton::clicked, this, &TImpresionFact::probar);
    connect(m_ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

TImpresionFact::~TImpresionFact() = default;

QWidget* TImpresionFact::campo(const QString& columna) const
{
    // Searches the dialog's children recursively by object name, and returns nullptr when no child
    // has that name.
    return findChild<QWidget*>(columna);
}

QMap<QString, QString> TImpresionFact::valores() const
{
    QMap<QString, QString> v;
    for (const QString& columna : columnasImpBoleta())
        v.insert(columna, columna == QStringLiteral("FUENTE") ? m_ui->FUENTE->currentText()
                                                              : static_cast<QLineEdit*>(campo(columna))->text());
    return v;
}

void TImpresionFact::showEvent(QShowEvent* event)
{
    // Reloads on each showing, so edits that were never saved are gone when the dialog is
    // reopened.
    cargar();
    QDialog::showEvent(event);
    m_ui->FECHAH->setFocus();
}

void TImpresionFact::cargar()
{
    QMap<QString, QString> v;
    try {
        v = leerImpBoleta(m_ctx.db);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        // On a read error the boxes keep whatever they held before.
        return;
    }
    for (const QString& columna : columnasImpBoleta()) {
        if (columna == QStringLiteral("FUENTE"))
            m_ui->FUENTE->setCurrentIndex(m_ui->FUENTE->findText(v.value(columna), Qt::MatchFixedString));
        else
            static_cast<QLineEdit*>(campo(columna))->setText(v.value(columna));
    }
}

bool TImpresionFact::posicionValida(QLineEdit* box)
{
    bool ok = false;
    // An empty or non-numeric text fails toInt, so Enter does not move on from a blank position
    // box.
    box->text().trimmed().toInt(&ok);
    if (ok)
        return true;
    m_ctx.prompter.information(kSoloNumeros);
    box->setFocus();
    return false;
}

void TImpresionFact::grabar()
{
    // A box changed without Enter is checked here, so no text reaches the row as a position.
    for (const QString& columna : columnasImpBoleta()) {
        auto* box = qobject_cast<QLineEdit*>(campo(columna));
        // Unlike Enter, saving lets blank position boxes through; only non-empty, non-numeric text
        // stops it.
        if (box && esPosicionImpBoleta(columna) && !box->text().trimmed().isEmpty() && !posicionValida(box))
            return;
    }
    try {
        grabarImpBoleta(m_ctx.db, valores());
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return;
    }
    m_ctx.prompter.information(QStringLiteral("Grabación realizada con éxito."));
}

void TImpresionFact::pintarPrueba(QPainter& painter) const
{
    const QMap<QString, QString> v = valores();
    QFont fuente(v.value(QStringLiteral("FUENTE")));
    // A size of zero, or text that is not a number, keeps the font's default size.
    const int tamano = v.value(QStringLiteral("TAMANO")).toInt();
    if (tamano > 0)
        fuente.setPointSize(tamano);
    painter.setFont(fuente);
    for (const TextoEnPosicion& t : paginaPruebaImpBoleta(v, QDate::currentDate()))
        painter.drawText(t.x, t.y, t.texto);
}

void TImpresionFact::probar()
{
    const QPrinterInfo predeterminada = QPrinterInfo::defaultPrinter();
    if (predeterminada.isNull()) {
        m_ctx.prompter.error(QStringLiteral("No hay una impresora predeterminada."));
        return;
    }
    // HighResolution makes the page coordinates use the printer's own resolution.
    QPrinter printer(predeterminada, QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The page is sent to the printer when the painter is destroyed at the end of this scope.
    QPainter painter(&printer);
    pintarPrueba(painter);
}

}  // namespace abarrix
