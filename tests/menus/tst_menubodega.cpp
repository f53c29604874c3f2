// The warehouse menu's own work: the clearing of negative stock, the totalized inventory and
// the folder for exported files; and the main menu's folder for the legacy product table.
#include "../reports/InformesFixture.h"
#include "CuandoActiva.h"
#include "SalidaGrabada.h"

#include "data/IniFile.h"
#include "foundation/ui/TFrm_Directorio.h"
#include "menus/TMenuBodega.h"
#include "menus/TPrincipal.h"
#include "reports/ui/TDatosInforme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace abarrix;

namespace {

// A warehouse menu over a small shop, shown and active, its reports recorded and its
// privilege checks granted and counted.
struct Menu {
    // Declared first, so the fixture's context exists when the menu below is built from it.
    test::InformesFixture f;
    test::SalidaGrabada salida;
    // Each level the clearing check is asked for, in order. concedeLimpieza decides what the check
    // answers.
    QList<int> limpiezaPedida;
    bool concedeLimpieza = true;
    // This constructor lambda grants every other privilege check. The clearing check is replaced
    // in the constructor body.
    TMenuBodega menu{f.ctx, [](int) { return true; }};

    Menu()
    {
        menu.setSalida(salida);
        menu.setVerificaLimpieza([this](int nivel) {
            limpiezaPedida << nivel;
            return concedeLimpieza;
        });
    }

    bool abrir()
    {
        menu.show();
        menu.activateWindow();
        return QTest::qWaitForWindowActive(&menu);
    }
    QPushButton* boton(const char* nombre) { return menu.findChild<QPushButton*>(QLatin1String(nombre)); }
    // Returns sala and negocio stock for the code, or an empty list when it has no MAESTOCK row,
    // so a missing row fails the comparison.
    QList<double> stock(const char* codigo)
    {
        QSqlQuery q = f.base.db().exec("select ACTUALSALA, ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c",
                                       {{"c", codigo}});
        return q.next() ? QList<double>{q.value(0).toDouble(), q.value(1).toDouble()} : QList<double>();
    }
};

// Reads one key of the [Imagen] section fresh from disk, so only what was written to the file
// counts.
QString iniImagen(const AppContext& ctx, const QString& clave)
{
    IniFile ini(ctx.root.configIni());
    ini.load();
    return ini.value(QStringLiteral("Imagen"), clave);
}

}  // namespace

class TestMenuBodega : public QObject {
    Q_OBJECT

private slots:
    // Cancelling the question or failing the owner's check changes nothing.
    void clearing_data()
    {
        // pedidos lists the levels the check must have been asked for. It is empty when the
        // question is answered no, because the question comes first; otherwise it is a single
        // request at level 2.
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<bool>("concede");
        QTest::addColumn<QList<int>>("pedidos");
        QTest::addColumn<bool>("limpia");
        QTest::newRow("no") << false << true << QList<int>() << false;
        QTest::newRow("check failed") << true << false << QList<int>{2} << false;
        QTest::newRow("cleared") << true << true << QList<int>{2} << true;
    }

    void clearing()
    {
        QFETCH(bool, respuesta);
        QFETCH(bool, concede);
        QFETCH(QList<int>, pedidos);
        QFETCH(bool, limpia);
        Menu m;
        m.concedeLimpieza = concede;
        // Sala -2 and negocio 5. The cleared row must end as 0 and 7, that is, negocio minus the
        // -2 (5 - (-2) = 7). The other rows must keep -2 and 5.
        m.f.base.db().exec("update MAESTOCK set ACTUALSALA = -2, ACTUALNEGOCIO = 5 where CODIDBASICO = '0001'");
        QVERIFY(m.abrir());
        // Queued before the click because the question is asked while the click is being handled.
        m.f.prompter.expectQuestion(respuesta);
        QTest::mouseClick(m.boton("Limpieza"), Qt::LeftButton);
        QCOMPARE(m.limpiezaPedida, pedidos);
        QStringList textos{"Esta opción ajustará a 0 todos los registros de Stock que sean menores a 0. Desea Continuar?"};
        if (limpia)
            textos << "Limpieza de Stock Negativo Finalizada.";
        QCOMPARE(m.f.prompter.texts(), textos);
        // The first entry is the warning question itself, whatever happens afterwards.
        QCOMPARE(m.f.prompter.entries().first().icon, Prompter::Icon::Warning);
        QCOMPARE(m.stock("0001"), limpia ? (QList<double>{0, 7}) : (QList<double>{-2, 5}));
        // No override cursor may be left behind on any row, including the one answered no.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void inventory_data()
    {
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("every family") << true << "InfInvTotTodos.rpt";
        QTest::newRow("cancelled") << false << "";
    }

    void inventory()
    {
        QFETCH(bool, aceptar);
        QFETCH(QString, plantilla);
        Menu m;
        QVERIFY(m.abrir());
        QString titulo;
        test::cuandoActiva<TDatosInforme>([&](TDatosInforme* d) {
            titulo = d->findChild<QLabel*>("Titulo")->text();
            if (!aceptar) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return;
            }
            // Enter through every field with its default ("TODAS" for the family), then "OK".
            for (int i = 0; i < 12 && d->isVisible(); ++i) {
                if (QWidget* foco = QApplication::focusWidget())
                    QTest::keyClick(foco, Qt::Key_Return);
                QTest::qWait(20);
            }
        });
        QTest::mouseClick(m.boton("Inventario"), Qt::LeftButton);
        QCOMPARE(titulo, QStringLiteral("Inventario Totalizado"));
        // Checked before the branch: TipoInforme ends as 90 whether the dialog is accepted or
        // cancelled.
        QCOMPARE(m.f.ctx.TipoInforme, 90);
        if (aceptar) {
            QCOMPARE(m.salida.vistos.size(), 1);
            QVERIFY(m.salida.vistos[0].archivo.endsWith(plantilla, Qt::CaseInsensitive));
            QVERIFY(m.f.prompter.texts().isEmpty());
        } else {
            QVERIFY(m.salida.vistos.isEmpty());
            QCOMPARE(m.f.prompter.texts(), QStringList{"Emisión de Informe Anulada."});
            // QTRY because focus returns to the button only after pending events are processed.
            QTRY_COMPARE(m.menu.focusWidget(), static_cast<QWidget*>(m.boton("Inventario")));
        }
    }

    // F10 of the warehouse menu sets the export folder; of the main menu, the legacy table's.
    // "&Salir" leaves the folder as it was.
    void folder_data()
    {
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("export folder") << false << true;
        QTest::newRow("export folder left") << false << false;
        QTest::newRow("product table folder") << true << true;
    }

    void folder()
    {
        QFETCH(bool, principal);
        QFETCH(bool, aceptar);
        Menu m;
        const QString antes = m.f.root.path() + "/antes";
        const QString nueva = m.f.root.path() + "/nueva/carpeta";
        QVERIFY(QDir().mkpath(antes) && QDir().mkpath(nueva));
        // A reference into the context field that this row's menu edits, so it shows the value
        // after F10.
        QString& carpeta = principal ? m.f.ctx.CarpetaValProd : m.f.ctx.CarpetaDropBox;
        carpeta = antes;
        // Built on every row but shown only when principal. The warehouse rows can then also check
        // that the main menu's key stays empty.
        TPrincipal menuPrincipal(m.f.ctx, [](int) { return true; });
        QDialog& menu = principal ? static_cast<QDialog&>(menuPrincipal) : m.menu;
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QString mostrada, titulo;
        test::cuandoActiva<TFrm_Directorio>([&](TFrm_Directorio* d) {
            titulo = d->windowTitle();
            mostrada = d->findChild<QLabel*>("Carpeta")->text();
            // The new folder is chosen before either button is pressed, so "Salir" has to discard
            // a choice already made.
            d->elegir(nueva);
            d->grab().save(QDir::tempPath() + "/tfrm_directorio.png");
            d->findChild<QPushButton*>(aceptar ? "Aceptar" : "Salir")->click();
        });
        QTest::keyClick(&menu, Qt::Key_F10);
        QTRY_VERIFY(menu.isActiveWindow());
        QCOMPARE(titulo, QStringLiteral("Seleccione Directorio"));
        QCOMPARE(mostrada, antes);
        QCOMPARE(carpeta, aceptar ? nueva : antes);
        const QString clave = principal ? "ValProd" : "DropBox";
        // Accepting writes the key to disk. Leaving writes nothing, so the key stays empty rather
        // than holding "antes", which was set only in memory.
        QCOMPARE(iniImagen(m.f.ctx, clave), aceptar ? nueva : QString());
        QVERIFY(iniImagen(m.f.ctx, principal ? "DropBox" : "ValProd").isEmpty());
        menuPrincipal.hide();
        m.f.prompter.clear();
    }
};

QTEST_MAIN(TestMenuBodega)
#include "tst_menubodega.moc"
