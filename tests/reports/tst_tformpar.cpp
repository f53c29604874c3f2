/*
 * Tests the stock analysis parameter dialog TFormPar and the result screen TFrm_Super over the
 * data of AnalisisFixture. Dialogo adds a TFormPar on the fixture's context. The tests check
 * defaults, the Enter order of the fields and refused values. They also check that OK runs the
 * analysis into the fixture's result table, and that Cancelar during the run keeps nothing. The
 * result screen test runs the analysis directly, checks the grid, and records printed documents in
 * a SalidaGrabada instead of printing them.
 */
#include "AnalisisFixture.h"
#include "SalidaGrabada.h"

#include "reports/AnalisisStock.h"
#include "reports/OpcionesInforme.h"
#include "reports/ui/TFormPar.h"
#include "reports/ui/TFrm_Super.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using test::AnalisisFixture;

namespace {

struct Dialogo : AnalisisFixture {
    // Built on the fixture's context, so the results of OK land in the fixture's database and
    // tabla().
    TFormPar dialogo{ctx};

    template<typename T = QWidget>
    T* w(const char* nombre) const
    {
        return dialogo.findChild<T*>(nombre);
    }

    bool abrir()
    {
        dialogo.open();
        return QTest::qWaitForWindowActive(&dialogo);
    }

    QString foco() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    void escribir(const char* campo, const QString& texto)
    {
        auto* e = w<QLineEdit>(campo);
        e->setFocus();
        // The typed keys replace the selected text. Nothing is confirmed until Enter.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

    // The period 1-10 March 2026, typed and confirmed with Enter, days 7, and a family.
    void llenar(const QString& familia)
    {
        // A two-digit year; ok() expects the field to be rewritten as 01/03/2026.
        escribir("FechaDesde", "1/3/26");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        escribir("FechaHasta", "10/3/2026");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        escribir("DiasStock", "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The family is chosen directly rather than by keys. The Enter after it then moves focus
        // to OK.
        w<QComboBox>("Familia")->setCurrentText(familia);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

}  // namespace

class TestTFormPar : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        Dialogo p;
        QVERIFY(p.abrir());
        QCOMPARE(p.dialogo.windowTitle(), QString("Parametros Informe"));
        const QDate hoy = QDate::currentDate();
        // The from-date defaults to 90 days before today and the to-date to today, both in
        // dd/MM/yyyy.
        QCOMPARE(p.w<QLineEdit>("FechaDesde")->text(), hoy.addDays(-90).toString("dd/MM/yyyy"));
        QCOMPARE(p.w<QLineEdit>("FechaHasta")->text(), hoy.toString("dd/MM/yyyy"));
        QCOMPARE(p.w<QLineEdit>("DiasStock")->text(), QString("10"));
        auto* familia = p.w<QComboBox>("Familia");
        QCOMPARE(familia->itemText(0), QString("TODAS"));
        // An index greater than zero means the family follows the leading "TODAS".
        QVERIFY(familia->findText("BEBIDAS") > 0);
        QVERIFY(!p.w("Progreso")->isVisible());
        QCOMPARE(p.foco(), QString("FechaDesde"));
        // Enter walks date, date, days, family, OK.
        QStringList orden;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            orden << p.foco();
        }
        QCOMPARE(orden, (QStringList{"FechaHasta", "DiasStock", "Familia", "OK"}));
        // No message may appear while walking the default values with Enter.
        QVERIFY(p.prompter.entries().isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("saliendo");  // by Shift+Tab, which needs no Enter
        QTest::addColumn<QString>("mensaje");
        const QString fecha = QString::fromUtf8(reports::kMensajeFecha);
        // The limit is 10 days. 11 is refused whether the field is left by Enter or by Shift+Tab.
        QTest::newRow("eleven days") << "DiasStock" << "11" << false << "No puede exceder de 10 dias";
        QTest::newRow("eleven days, leaving by Shift+Tab") << "DiasStock" << "11" << true << "No puede exceder de 10 dias";
        // A comma decimal and a word are both refused with the same message.
        QTest::newRow("days not whole") << "DiasStock" << "2,5" << false << "Valor incorrecto";
        QTest::newRow("days not a number") << "DiasStock" << "diez" << false << "Valor incorrecto";
        QTest::newRow("no such day") << "FechaDesde" << "31/02/2026" << false << fecha;
        QTest::newRow("not a date") << "FechaHasta" << "ayer" << false << fecha;
    }

    void refused()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(bool, saliendo);
        QFETCH(QString, mensaje);
        Dialogo p;
        QVERIFY(p.abrir());
        p.escribir(qPrintable(campo), texto);
        if (saliendo)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // value(0) is empty until a message arrives, so QTRY waits for the first message.
        QTRY_COMPARE(p.prompter.texts().value(0), mensaje);
        QTRY_COMPARE(p.foco(), campo);
        // Exactly one message appears, even when leaving by Shift+Tab.
        QCOMPARE(p.prompter.texts().size(), 1);
    }

    // OK runs the analysis of the family and closes the dialog with the dates rewritten.
    void ok()
    {
        Dialogo p;
        QVERIFY(p.abrir());
        p.llenar("ABARROTES");
        QCOMPARE(p.foco(), QString("OK"));
        QTest::keyClick(p.w("OK"), Qt::Key_Return);
        QTRY_VERIFY(!p.dialogo.isVisible());
        QCOMPARE(p.dialogo.result(), int(QDialog::Accepted));
        // OK rewrites the typed dates into full dd/MM/yyyy form.
        QCOMPARE(p.w<QLineEdit>("FechaDesde")->text(), QString("01/03/2026"));
        QCOMPARE(p.w<QLineEdit>("FechaHasta")->text(), QString("10/03/2026"));
        const reports::ParametrosAnalisis r = p.dialogo.parametros();
        QCOMPARE(r.desde, QDate(2026, 3, 1));
        QCOMPARE(r.hasta, QDate(2026, 3, 10));
        QCOMPARE(r.diasMinimo, 7);
        QCOMPARE(r.familia, QString("ABARROTES"));
        // Six rows for ABARROTES, against the seven that resultScreen shows for TODAS.
        QCOMPARE(p.tabla().size(), 6);
        QVERIFY(p.prompter.entries().isEmpty());
    }

    // "Cancelar" while the analysis runs stops it: nothing kept, the dialog stays for another try.
    void cancelWhileRunning()
    {
        Dialogo p;
        QVERIFY(p.abrir());
        p.llenar("TODAS");
        bool visto = false;
        // With the dialog as context, the zero-delay call can run before the click returns only if
        // OK's handler processes events during the analysis. visto then proves that the progress
        // bar, the disabled OK and focus on Cancelar were seen mid-run.
        QTimer::singleShot(0, &p.dialogo, [&] {
            visto = p.w("Progreso")->isVisible() && !p.w("OK")->isEnabled() && p.foco() == "Cancelar";
            QTest::mouseClick(p.w<QPushButton>("Cancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(p.w<QPushButton>("OK"), Qt::LeftButton);
        QVERIFY(visto);
        QVERIFY(p.dialogo.isVisible());
        // The cancelled run leaves the result table empty, and the controls return to their idle
        // state.
        QCOMPARE(p.tabla().size(), 0);
        QVERIFY(!p.w("Progreso")->isVisible());
        QVERIFY(p.w("OK")->isEnabled());
        // Escape now closes the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!p.dialogo.isVisible());
        QCOMPARE(p.dialogo.result(), int(QDialog::Rejected));
    }

    void resultScreen()
    {
        AnalisisFixture f;
        // Same period and days that llenar types, but for all families.
        const reports::ParametrosAnalisis par{QDate(2026, 3, 1), QDate(2026, 3, 10), 7, "TODAS"};
        QVERIFY(reports::AnalisisStock(f.base.db()).generar(par));
        test::SalidaGrabada salida;
        TFrm_Super super(f.ctx, par);
        // Printing goes to the recording output instead of producing a real report.
        super.setSalida(salida);
        super.open();
        QVERIFY(QTest::qWaitForWindowActive(&super));
        QCOMPARE(super.windowTitle(), QString("El Abarrix v. 2008 - Ranking"));
        QCOMPARE(super.findChild<QLabel*>("Titulo")->text(), QString("Análisis de Stock Desde 01/03/2026 Hasta 10/03/2026"));
        auto* grilla = super.findChild<QTableView*>("Grilla");
        // The grid holds focus as soon as the screen opens.
        QCOMPARE(QApplication::focusWidget(), grilla);
        const QAbstractItemModel* m = grilla->model();
        QCOMPARE(m->rowCount(), 7);
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"CODIGO", "DESCRIPCION", "SALDO", "VENTA", "Vta Prom x Día", "Aprovisionamiento",
                                       "Pérdida de Ventas", "Capital Inmóvil", "Stock Mínimo", "Stock Máximo"}));
        QStringList harina;
        for (int c = 0; c < m->columnCount(); ++c)
            harina << m->index(5, c).data().toString();
        QCOMPARE(harina, (QStringList{"0006", "HARINA 1 KG", "1000", "3", "1.5", "666.67", "12", "238750", "10.5", "22.5"}));
        // Setting ABARRIX_GRAB to a file path saves a screenshot of the screen for inspection by
        // eye.
        if (qEnvironmentVariableIsSet("ABARRIX_GRAB"))
            super.grab().save(qEnvironmentVariable("ABARRIX_GRAB"));

        QTest::mouseClick(super.findChild<QPushButton*>("Imprimir"), Qt::LeftButton);
        // One click records exactly one document.
        QCOMPARE(salida.vistos.size(), 1);
        const reports::Documento& d = salida.vistos.first();
        QVERIFY(d.archivo.endsWith("AnalisisStock.rpt"));
        // The first parameter carries the from-date month first: 1 March 2026 becomes 03/01/2026.
        QCOMPARE(d.parametros.value(0).second.toString(), QString("03/01/2026"));
        // The fourth parameter carries the family.
        QCOMPARE(d.parametros.value(3).second.toString(), QString("TODAS"));

        grilla->setFocus();
        // Enter in the grid moves focus to Terminar, and Escape there closes the screen.
        QTest::keyClick(grilla, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), super.findChild<QWidget*>("Terminar"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!super.isVisible());
        QVERIFY(f.prompter.entries().isEmpty());
    }
};

QTEST_MAIN(TestTFormPar)
#include "tst_tformpar.moc"
