// Where the next key goes at the till: the focused combo boxes and boxes stand out, a box the
// cashier is sent to is ready to be retyped, and a refused amount leaves the focus on it.
#include "VentaFixture.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/QtPrompter.h"
#include "sales/Gaveta.h"
#include "sales/ui/TEntregaVuelto.h"
#include "sales/ui/TIngresoProductoVenta.h"
#include "sales/ui/TOprVenta.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using test::VentaFixture;

namespace {

const QColor kRelleno = QColor::fromRgba(FocusedButtonHighlighter::kFocusFill);

// How many pixels of the widget, as drawn, are of the yellow of the focus fill (styles shade
// a combo box's face, so no exact colour).
int pixelesRelleno(QWidget* w)
{
    const QImage imagen = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            n += c.red() > 180 && c.green() > 180 && c.blue() < c.red() - 40;
        }
    }
    return n;
}

// The till with three products in sale 1, its grid focused after TOTALIZAR.
struct Caja {
    VentaFixture f;
    test::ScriptedPrompter prompter;
    AppContext ctx{f.root.root(), f.db(), prompter};
    std::unique_ptr<TOprVenta> till;

    Caja()
    {
        ctx.CajaActual = VentaFixture::kNombreCaja;
        ctx.NumeroCajaActual = VentaFixture::kCaja;
        ctx.ImpresoraCorrelativo = "IMPRESORA1";
        till = std::make_unique<TOprVenta>(ctx, [](int) { return true; });
    }
    template <class T = QLineEdit>
    T* campo(const char* nombre)
    {
        return till->findChild<T*>(nombre);
    }
    // Seller, receipt, three products in the entry screen and TOTALIZAR.
    bool hastaLaGrilla()
    {
        till->show();
        if (!QTest::qWaitForWindowActive(till.get()))
            return false;
        bool ingresado = false;
        QTimer sondeo;
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            auto* ingreso = qobject_cast<TIngresoProductoVenta*>(QApplication::activeModalWidget());
            if (ingreso == nullptr || !ingreso->isActiveWindow() || ingresado)
                return;
            ingresado = true;
            QLineEdit* codigo = ingreso->findChild<QLineEdit*>("IngCodigo");
            for (const char* c : {"0001", "0002", "0003"}) {
                QTest::keyClicks(codigo, c);
                QTest::keyClick(codigo, Qt::Key_Return);
            }
            QTest::keyClick(ingreso->findChild<QPushButton*>("Totalizar"), Qt::Key_Return);
        });
        sondeo.start(50);
        QTest::keyClick(campo("CodVendedor"), Qt::Key_Return);
        QTest::keyClick(campo("Boleta"), Qt::Key_Return);
        return QTest::qWaitFor([&] { return campo<QTableView>("Grilla")->hasFocus(); }, 20000);
    }
};

}  // namespace

class TestCajaFoco : public QObject {
    Q_OBJECT

private slots:
    // Enter walks the operation's combo boxes; the one that takes the keys is drawn filled, the
    // others as before; the discount is selected, so typing replaces its "0".
    void focusedComboBoxesStandOut()
    {
        Caja p;
        p.ctx.DescuentoMaximo = 50;
        QVERIFY(p.hastaLaGrilla());
        auto* tipo = p.campo<QComboBox>("ComboTipo");
        auto* pago = p.campo<QComboBox>("ComboPago");
        auto* grilla = p.campo<QTableView>("Grilla");
        QCOMPARE(grilla->palette().color(QPalette::Base), kRelleno);
        QTest::keyClick(grilla, Qt::Key_Return);
        QTRY_VERIFY(tipo->hasFocus());
        QVERIFY(grilla->palette().color(QPalette::Base) != kRelleno);
        QCOMPARE(tipo->palette().color(QPalette::Button), kRelleno);
        QVERIFY(pixelesRelleno(tipo) > tipo->width() * tipo->height() / 4);
        QCOMPARE(pixelesRelleno(pago), 0);

        QTest::keyClick(tipo, Qt::Key_Return);
        QLineEdit* descuento = p.campo("Descuento");
        QTRY_VERIFY(descuento->hasFocus());
        QCOMPARE(pixelesRelleno(tipo), 0);
        QVERIFY(pixelesRelleno(descuento) > 0);
        QCOMPARE(descuento->selectedText(), descuento->text());
        QTest::keyClicks(descuento, "20");
        QCOMPARE(descuento->text(), QString("20"));
        QTest::keyClick(descuento, Qt::Key_Return);
        QTRY_VERIFY(pago->hasFocus());
        QCOMPARE(p.prompter.texts(), QStringList());
        QVERIFY(pixelesRelleno(pago) > pago->width() * pago->height() / 4);
        QCOMPARE(p.campo("Total")->text(), QString("280"));

        // Credit: the credit kind takes the focus and shows it.
        pago->setCurrentIndex(2);
        QTest::keyClick(pago, Qt::Key_Return);
        auto* credito = p.campo<QComboBox>("ComboTipoCredito");
        QTRY_VERIFY(credito->hasFocus());
        QVERIFY(pixelesRelleno(credito) > credito->width() * credito->height() / 4);
        QCOMPARE(pixelesRelleno(pago), 0);
        // Only the box with the focus stands out, also after the entry screen came and went.
        for (const char* caja : {"CodVendedor", "Boleta", "Descuento"})
            QVERIFY2(pixelesRelleno(p.campo(caja)) == 0, caja);
        QCOMPARE(pixelesRelleno(grilla), 0);
    }

    // After "Escriba un monto válido" (and the box closed with Enter) the cashier types the
    // money again: the focus is back in "Dinero" with the text selected, not on OK.
    void refusedMoneyKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no number") << "1.2.3" << "Escriba un monto válido";
        QTest::newRow("too little") << "1000" << "Debe ingresar una cantidad de dinero mayor.";
    }
    void refusedMoneyKeepsTheFocus()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        test::TempDataRoot root;
        Database db{QStringLiteral("sin_base")};
        QtPrompter prompter;
        AppContext ctx{root.root(), db, prompter};
        ctx.PuertoGaveta = root.path() + "/gaveta";
        Gaveta gaveta{ctx.PuertoGaveta};
        TEntregaVuelto form{ctx, gaveta, [](int) { return true; }};
        auto* dinero = form.findChild<QLineEdit*>("Dinero");
        form.preparar(1990, 0, 1990);
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), dinero);
        QString visto;
        QTimer::singleShot(50, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(caja);
            visto = caja->text();
            QTest::keyClick(caja, Qt::Key_Return);
        });
        QTest::keyClicks(dinero, texto);
        QTest::keyClick(dinero, Qt::Key_Return);
        QCOMPARE(visto, mensaje);
        QTRY_VERIFY(form.isActiveWindow());  // the keys come back to this screen
        QCOMPARE(QApplication::focusWidget(), dinero);
        QCOMPARE(dinero->selectedText(), dinero->text());
        QTest::keyClicks(dinero, "2000");
        QTest::keyClick(dinero, Qt::Key_Return);
        QCOMPARE(form.findChild<QLineEdit*>("Vuelto")->text(), QString("10"));
        QCOMPARE(QApplication::focusWidget(), form.findChild<QPushButton*>("OK"));
        QTest::keyClick(form.findChild<QPushButton*>("OK"), Qt::Key_Return);
        QTRY_VERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestCajaFoco)
#include "tst_caja_foco.moc"
