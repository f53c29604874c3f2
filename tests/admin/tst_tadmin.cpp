/*
 * Drives the maintenance menu and the admin screens the way a user would, with simulated clicks
 * and keys on real widgets. Entorno shows TMenuMantencion logged in as the level-0 operator
 * cajero. It records every level the menu asks the privilege check for, grants or refuses through
 * concede, and counts calls to the identity check. Screens the menu opens are caught with
 * cuandoActiva, a hook installed before the click that receives the screen once it is active and
 * closes it. Other tests build a screen directly over the context they need. Questions are
 * answered from the prompter's queued expectQuestion values.
 */
#include "AdminFixture.h"
#include "CuandoActiva.h"

#include "admin/ui/TForm_Parametros.h"
#include "admin/ui/TMantImpuestos.h"
#include "admin/ui/TMantOperadores.h"
#include "catalogue/ui/TMantPromocion.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"
#include "foundation/Settings.h"
#include "menus/TMenuMantencion.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using test::cuandoActiva;

namespace {

// The menu over a shop database; privilege checks are recorded and granted or refused.
struct Entorno : test::AdminFixture {
    // Levels the menu asked for, in order.
    QList<int> pedidos;
    // The privilege check's answer; a test sets it to false to see a refusal.
    bool concede = true;
    // Calls to the identity check, which always answers yes.
    int personas = 0;
    TMenuMantencion menu{ctx, [this](int nivel) {
                             pedidos << nivel;
                             return concede;
                         }};

    Entorno()
    {
        ctx.UsuarioActual = "cajero";
        ctx.PrivilegioActual = 0;
        // The logged-in operator really exists with a hashed password, so a later password change
        // can be confirmed by logging in.
        db().exec("insert into USUARIOS (USUARIO, PASSWORD, PRIVILEGIO, ESTADO) values ('cajero', :p, 0, 0)",
                  {{"p", HashClave("abc")}});
        menu.setVerificaPersona([this] {
            ++personas;
            return true;
        });
        // Key and mouse events need a visible, active window, hence the qWaitForWindowActive at
        // the start of each test.
        menu.show();
        menu.activateWindow();
    }
};

QPushButton* boton(const QObject& padre, const char* nombre)
{
    // Finds a push button by its object name, searching all descendants of padre.
    return padre.findChild<QPushButton*>(QLatin1String(nombre));
}

}  // namespace

class TstTAdmin : public QObject {
    Q_OBJECT

private slots:
    void everyButtonAsksItsLevel_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("nivel");
        // Nine buttons ask for level 1; only Usuarios asks for 2.
        for (const char* b : {"Productos", "Clientes", "Proveedores", "ImpuestosBoletas", "Familias",
                              "ActivaDesactiva", "Margenes", "Promociones", "Parametros"})
            QTest::newRow(b) << b << 1;
        QTest::newRow("Usuarios") << "Usuarios" << 2;
    }

    void everyButtonAsksItsLevel()
    {
        QFETCH(QString, nombre);
        QFETCH(int, nivel);
        Entorno e;
        QVERIFY(QTest::qWaitForWindowActive(&e.menu));
        // Refusing after the window is active lets the click reach the check and stop there.
        e.concede = false;
        QTest::mouseClick(boton(e.menu, qPrintable(nombre)), Qt::LeftButton);
        // Exactly one request, at the row's level.
        QCOMPARE(e.pedidos, QList<int>{nivel});
        QVERIFY(e.prompter.entries().isEmpty());  // refused: nothing happens
        QVERIFY(e.menu.isVisible());
    }

    void catalogueScreensOpen_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("Proveedores") << "Proveedores" << "abarrix::TMantProveedores";
        // ActivaDesactiva and Margenes both open TEstMargen.
        QTest::newRow("ActivaDesactiva") << "ActivaDesactiva" << "abarrix::TEstMargen";
        QTest::newRow("Margenes") << "Margenes" << "abarrix::TEstMargen";
    }

    void catalogueScreensOpen()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, pantalla);
        Entorno e;
        QVERIFY(QTest::qWaitForWindowActive(&e.menu));
        QString abierta;
        // Records the active dialog's class name from its meta-object, then rejects it to close
        // it.
        test::cuandoActiva<QDialog>([&](QDialog* abiertaAhora) {
            abierta = QString::fromLatin1(abiertaAhora->metaObject()->className());
            abiertaAhora->reject();
        });
        QTest::mouseClick(boton(e.menu, qPrintable(nombre)), Qt::LeftButton);
        QCOMPARE(abierta, pantalla);
        // No message is shown along the way.
        QVERIFY(e.prompter.texts().isEmpty());
    }

    void promotionsOpenAfterThePrivilegeCheck()
    {
        Entorno e;
        QVERIFY(QTest::qWaitForWindowActive(&e.menu));
        QString titulo;
        e.prompter.expectQuestion(true);  // "¿Desea salir de Promociones?"
        cuandoActiva<TMantPromocion>([&](TMantPromocion* pantalla) {
            titulo = pantalla->windowTitle();
            pantalla->reject();
        });
        QTest::mouseClick(boton(e.menu, "Promociones"), Qt::LeftButton);
        // Promotions asks for level 1 before its screen appears.
        QCOMPARE(e.pedidos, QList<int>{1});
        QCOMPARE(titulo, QString("Mantención Promociones"));
    }

    void debtCancellationKey()
    {
        Entorno e;
        QVERIFY(QTest::qWaitForWindowActive(&e.menu));
        e.prompter.expectQuestion(false);
        // Ctrl+Shift+F10 on the menu asks for level 1 and then a question captioned ADVERTENCIA,
        // answered no; that question is the only prompter entry.
        QTest::keyClick(&e.menu, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(e.pedidos, QList<int>{1});
        QCOMPARE(e.prompter.entries().size(), 1);
        QCOMPARE(e.prompter.entries().first().caption, "ADVERTENCIA");
    }

    void operatorChangesOwnPasswordFromTheMenu()
    {
        Entorno e;
        QVERIFY(QTest::qWaitForWindowActive(&e.menu));
        bool soloClave = false;
        cuandoActiva<TMantOperadores>([&](TMantOperadores* pantalla) {
            auto* clave = pantalla->findChild<QLineEdit*>("Clave");
            // The screen from CambioClave is in password-only mode: Clave has focus, Nombre is
            // disabled, Nuevo is hidden, and the title names the change.
            soloClave = clave->hasFocus() && !pantalla->findChild<QLineEdit*>("Nombre")->isEnabled()
                && !boton(*pantalla, "Nuevo")->isVisible() && pantalla->windowTitle() == "Vendalia - Cambio Clave";
            // The same password twice: the first Return asks for it again, and the second saves
            // it.
            for (const char* intento : {"nueva1", "nueva1"}) {
                QTest::keyClicks(clave, intento);
                QTest::keyClick(clave, Qt::Key_Return);
            }
        });
        QTest::mouseClick(boton(e.menu, "CambioClave"), Qt::LeftButton);
        // Waits until the screen has closed and the menu is visible again.
        QTRY_VERIFY(e.menu.isVisible());
        QVERIFY(soloClave);
        // The identity check ran exactly once.
        QCOMPARE(e.personas, 1);
        QCOMPARE(e.prompter.texts(), (QStringList{"Por Favor, Ingrese Nuevamente la Clave.", "Grabación Exitosa."}));
        Ingreso ingreso(e.ctx);
        QCOMPARE(ingreso.Validar(ModoIngreso::Principal, "cajero", "nueva1"), ResultadoValidar::Exito);
    }

    void ownerCreatesAnOperatorFromTheKeyboard()
    {
        Entorno e;
        // Act as the level-3 owner.
        e.ctx.UsuarioActual = "dueño";
        e.ctx.PrivilegioActual = 3;
        TMantOperadores pantalla(e.ctx);
        pantalla.preparar(false);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowActive(&pantalla));
        QTest::mouseClick(boton(pantalla, "Nuevo"), Qt::LeftButton);
        auto caja = [&](const char* n) { return pantalla.findChild<QLineEdit*>(n); };
        QTRY_VERIFY(caja("Usuario")->hasFocus());
        const std::pair<const char*, const char*> entradas[] = {
            {"Usuario", "ana"}, {"Rut", "123456785"}, {"Nombre", "Ana"}, {"Direccion", "Calle 1"},
            {"Fono", "555"}};
        // Return in each box moves focus to the next box in this order; QTRY_VERIFY2 waits for the
        // focus and names the box when it fails.
        for (const auto& [nombre, texto] : entradas) {
            QTRY_VERIFY2(caja(nombre)->hasFocus(), nombre);
            QTest::keyClicks(caja(nombre), texto);
            QTest::keyClick(caja(nombre), Qt::Key_Return);
        }
        auto* tipo = pantalla.findChild<QComboBox*>("TipoAcceso");
        QTRY_VERIFY(tipo->hasFocus());
        tipo->setCurrentIndex(1);
        QTest::keyClick(tipo, Qt::Key_Return);
        // Return on EstadoAcceso keeps its current value and moves on to the password.
        QTest::keyClick(pantalla.findChild<QComboBox*>("EstadoAcceso"), Qt::Key_Return);
        for (const char* intento : {"s3creta", "s3creta"}) {
            QTRY_VERIFY(caja("Clave")->hasFocus());
            QTest::keyClicks(caja("Clave"), intento);
            QTest::keyClick(caja("Clave"), Qt::Key_Return);
        }
        // After the second matching password, focus lands on Grabar, and Return on it saves.
        QTRY_VERIFY(boton(pantalla, "Grabar")->hasFocus());
        QTest::keyClick(boton(pantalla, "Grabar"), Qt::Key_Return);
        QTRY_COMPARE(e.prompter.texts().last(), "Grabación Exitosa.");
        QCOMPARE(e.cuenta("select PRIVILEGIO from USUARIOS where USUARIO = 'ana' and RUT = '123456785'"), 1);
        // Saving hides the Datos panel; Escape then closes the screen.
        QVERIFY(!pantalla.findChild<QWidget*>("Datos")->isVisible());
        QTest::keyClick(&pantalla, Qt::Key_Escape);
        QTRY_VERIFY(!pantalla.isVisible());
    }

    void parametersStayOpenUntilValid()
    {
        Entorno e;
        // Level 2 enables the protected TresVentas switch.
        e.ctx.PrivilegioActual = 2;
        ActualizaVarios(e.ctx);
        TForm_Parametros pantalla(e.ctx);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowActive(&pantalla));
        QVERIFY(pantalla.findChild<QWidget*>("TresVentas")->isEnabled());
        QTest::keyClick(&pantalla, Qt::Key_Escape);  // the port is empty on a new shop
        QTRY_COMPARE(e.prompter.texts(), QStringList{"Debe ingresar un valor válido para Puerto."});
        // The failed check keeps the form open and moves focus to the Puerto box.
        QVERIFY(pantalla.isVisible());
        auto* puerto = pantalla.findChild<QLineEdit*>("Puerto");
        QTRY_VERIFY(puerto->hasFocus());
        QTest::keyClicks(puerto, "/dev/usb/lp0");
        QTest::keyClick(puerto, Qt::Key_Return);
        // Return in Puerto moves focus to GrabarSalir; pressing it passes the checks, stores the
        // port in the context and closes the form.
        QTRY_VERIFY(boton(pantalla, "GrabarSalir")->hasFocus());
        QTest::keyClick(boton(pantalla, "GrabarSalir"), Qt::Key_Return);
        QTRY_VERIFY(!pantalla.isVisible());
        QCOMPARE(e.ctx.PuertoBoleta, "/dev/usb/lp0");
    }

    void taxesScreenModes()
    {
        Entorno e;
        TMantImpuestos pantalla(e.ctx, {});
        // cargar switches modes: Familias disables the tax group and enables families, while
        // Impuestos enables the receipt group and disables families.
        pantalla.cargar(TMantImpuestos::Modo::Familias);
        QVERIFY(!pantalla.findChild<QWidget*>("GrupoImpuestos")->isEnabled());
        QVERIFY(pantalla.findChild<QWidget*>("GrupoFamilias")->isEnabled());
        pantalla.cargar(TMantImpuestos::Modo::Impuestos);
        QVERIFY(pantalla.findChild<QWidget*>("GrupoBoleta")->isEnabled());
        QVERIFY(!pantalla.findChild<QWidget*>("GrupoFamilias")->isEnabled());
        auto* lista = pantalla.findChild<QComboBox*>("ListaImpuestos");
        QCOMPARE(lista->itemText(0), "IVA");
        auto* porcentaje = pantalla.findChild<QLineEdit*>("Porcentaje");
        // IVA is the first tax, shown with three decimals from the stored 0.19.
        QCOMPARE(porcentaje->text(), "0.190");

        pantalla.show();
        QVERIFY(QTest::qWaitForWindowActive(&pantalla));
        QTRY_VERIFY(lista->hasFocus());
        QTest::keyClick(lista, Qt::Key_Return);
        QTRY_VERIFY(porcentaje->hasFocus());
        porcentaje->selectAll();
        QTest::keyClicks(porcentaje, "0.2");
        QTest::keyClick(porcentaje, Qt::Key_Return);
        QTRY_VERIFY(lista->hasFocus());  // the percentage goes back to the list
        // Cancelar only shows a reserved-for-later message.
        QTest::mouseClick(boton(pantalla, "Cancelar"), Qt::LeftButton);
        QCOMPARE(e.prompter.texts(), QStringList{"Reservado para uso futuro."});
        e.prompter.expectQuestion(false);  // leaving unsaved: no
        QTest::keyClick(&pantalla, Qt::Key_Escape);
        QTRY_VERIFY(!pantalla.isVisible());
        QCOMPARE(e.prompter.texts().last(), "Desea guardar antes de Salir?");
        // The 0.2 edit was not saved, so IVA in VARIOS is still 0.19.
        QCOMPARE(e.valor("select VALOR from VARIOS where ITEM = 'IVA'").toDouble(), 0.19);
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets need.
QTEST_MAIN(TstTAdmin)
#include "tst_tadmin.moc"
