/*
 * Qt Test cases for TImpresionFact, the screen that edits the stored print positions in IMPBOLETA.
 * The Fixture writes a known row before the screen is built, so the screen loads it on creation.
 * Every name from columnasImpBoleta gets 5, 10, 15 and so on in list order, and FUENTE is set to
 * Arial. Each edit box is named after its column. The cases check loading and the Return order,
 * the integer check, the required font, saving and restoring, and the drawn test page.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/ui/TImpresionFact.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace abarrix;

namespace {

// Expected once for each refused position, whether refused on Return or on Grabar.
const QString kSoloNumeros = QStringLiteral(
    "Por favor sólo ingrese valores numéricos mayores a 0 para definir una posición en la Factura. Corrija por favor.");

struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/impfact.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    std::unique_ptr<TImpresionFact> pantalla;
    QMap<QString, QString> guardados;

    Fixture()
    {
        int n = 0;
        // n += 5 runs before the conversion, so the first column gets 5, the second 10 and so on.
        for (const QString& c : columnasImpBoleta())
            guardados.insert(c, QString::number(n += 5));
        // FUENTE holds a font name rather than a position number.
        guardados["FUENTE"] = "Arial";
        // Cleared first so the one row written is the only row the screen can load.
        base.db().exec("delete from IMPBOLETA");
        grabarImpBoleta(base.db(), guardados);
        pantalla = std::make_unique<TImpresionFact>(ctx);
    }

    bool abrir()
    {
        pantalla->open();
        return QTest::qWaitForWindowActive(pantalla.get());
    }
    // Returns the focused widget's object name, which for position boxes is the column name.
    QString foco() const { return QApplication::focusWidget()->objectName(); }
    QLineEdit* caja(const QString& columna) const { return pantalla->findChild<QLineEdit*>(columna); }
};

}  // namespace

class TestTImpresionFact : public QObject {
    Q_OBJECT
private slots:
    void cargaYRecorreEnOrden();
    void soloEnteros();
    void fuenteObligatoria();
    void grabaYRestaura();
    void paginaDePruebaDibuja();
};

// Focus starts on FECHAH. Each Return moves to the next name in columnasImpBoleta order and the
// last one moves to Grabar. No message appears because every seeded value is a positive integer.
void TestTImpresionFact::cargaYRecorreEnOrden()
{
    Fixture f;
    QVERIFY(f.abrir());
    QCOMPARE(f.pantalla->windowTitle(), QString("Ajuste de Impresión de Documentos"));
    QCOMPARE(f.pantalla->valores(), f.guardados);
    QCOMPARE(f.foco(), QString("FECHAH"));
    for (const QString& columna : columnasImpBoleta()) {
        QCOMPARE(f.foco(), columna);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(f.foco(), QString("Grabar"));
    QVERIFY(f.prompter.texts().isEmpty());
}

void TestTImpresionFact::soloEnteros()
{
    Fixture f;
    QVERIFY(f.abrir());
    QTest::keyClick(f.caja("FECHAH"), Qt::Key_Return);
    // Letters, an empty box and a decimal are each refused, and focus stays on FECHAV every time.
    for (const char* malo : {"12a", "", "1.5"}) {
        f.caja("FECHAV")->setText(malo);
        QTest::keyClick(f.caja("FECHAV"), Qt::Key_Return);
        QCOMPARE(f.foco(), QString("FECHAV"));
    }
    QCOMPARE(f.prompter.texts(), QStringList(3, kSoloNumeros));
    f.caja("FECHAV")->setText("120");
    QTest::keyClick(f.caja("FECHAV"), Qt::Key_Return);
    // 120 is accepted and Return moves on to HORAH.
    QCOMPARE(f.foco(), QString("HORAH"));
}

// The font combo offers three fonts, Courier New first. Index -1 clears the choice, which Return
// refuses; picking index 2 moves focus on to POSPRODH.
void TestTImpresionFact::fuenteObligatoria()
{
    Fixture f;
    QVERIFY(f.abrir());
    auto* fuente = f.pantalla->findChild<QComboBox*>("FUENTE");
    QCOMPARE(fuente->count(), 3);
    QCOMPARE(fuente->itemText(0), QString("Courier New"));
    fuente->setCurrentIndex(-1);
    fuente->setFocus();
    QTest::keyClick(fuente, Qt::Key_Return);
    QCOMPARE(f.prompter.texts(), QStringList{"Seleccione Fuente."});
    QCOMPARE(f.foco(), QString("FUENTE"));
    fuente->setCurrentIndex(2);
    QTest::keyClick(fuente, Qt::Key_Return);
    QCOMPARE(f.foco(), QString("POSPRODH"));
}

// Grabar writes the edited row, and leerImpBoleta must match the seeded values with the three
// edits applied.
void TestTImpresionFact::grabaYRestaura()
{
    Fixture f;
    QVERIFY(f.abrir());
    f.caja("NROBOLETAV")->setText("999");
    f.caja("MAXITEM")->setText("12");
    f.pantalla->findChild<QComboBox*>("FUENTE")->setCurrentIndex(0);
    f.pantalla->findChild<QPushButton*>("Grabar")->click();
    QCOMPARE(f.prompter.texts(), QStringList{"Grabación realizada con éxito."});
    QMap<QString, QString> esperado = f.guardados;
    esperado["NROBOLETAV"] = "999";
    esperado["MAXITEM"] = "12";
    esperado["FUENTE"] = "Courier New";
    QCOMPARE(leerImpBoleta(f.base.db()), esperado);

    // A position changed without Enter is checked before saving.
    f.prompter.clear();
    // "x" is typed without Return, so only the check at Grabar catches it; the stored row stays as
    // saved.
    f.caja("PAGARH")->setText("x");
    f.pantalla->findChild<QPushButton*>("Grabar")->click();
    QCOMPARE(f.prompter.texts(), QStringList{kSoloNumeros});
    QCOMPARE(leerImpBoleta(f.base.db()), esperado);

    // "Restaurar Valores" brings back the stored row.
    f.pantalla->findChild<QPushButton*>("Restaurar")->click();
    // Restaurar reloads the stored row, replacing the unsaved "x".
    QCOMPARE(f.pantalla->valores(), esperado);
}

void TestTImpresionFact::paginaDePruebaDibuja()
{
    Fixture f;
    QVERIFY(f.abrir());
    // A white 600×600 image stands in for the page so drawn pixels can be counted.
    QImage hoja(600, 600, QImage::Format_RGB32);
    hoja.fill(Qt::white);
    {
        // The painter is scoped so it finishes before pixels are read.
        QPainter p(&hoja);
        f.pantalla->pintarPrueba(p);
    }
    // Something is drawn near the first product line (y = POSPRODH) and nothing far below the
    // third one.
    const int y = f.guardados["POSPRODH"].toInt();
    // Counts non-white pixels in rows from desde up to but not including hasta, clamped to the
    // image bounds.
    const auto tinta = [&hoja](int desde, int hasta) {
        int puntos = 0;
        for (int fila = std::max(0, desde); fila < std::min(hoja.height(), hasta); ++fila)
            for (int x = 0; x < hoja.width(); ++x)
                puntos += hoja.pixelColor(x, fila) != Qt::white;
        return puntos;
    };
    QVERIFY(tinta(y - 20, y + 5) > 0);
    // Past three product lines spaced DISPRODH apart plus a 30-pixel margin, the page must be
    // blank.
    QCOMPARE(tinta(y + 3 * f.guardados["DISPRODH"].toInt() + 30, hoja.height()), 0);
}

// Generates main() for this test class; the .moc include is needed for the in-file Q_OBJECT.
QTEST_MAIN(TestTImpresionFact)
#include "tst_timpresionfact.moc"
