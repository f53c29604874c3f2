/*
 * Exercises the menu layer with Qt Test, first through pure helpers and then through the screens
 * themselves. The helpers pick the advert poster folder, read Link.txt captions and targets,
 * choose the web address, map help codes to label colours and build the main window caption. The
 * screens TPrincipal, TSalaVenta, TMenuBodega, TAyuda and TForm_IrConsola are then driven with
 * simulated keys and clicks. Each screen test builds an Entorno: its verifica() callback records
 * every privilege level asked for and answers with concede, and its scripted prompter records each
 * message and answers queued questions. A screen opened by a click is handled by a cuandoActiva
 * callback or a zero-delay timer set up before that click, so the handler runs while the screen is
 * up and can inspect and close it.
 */
#include "TestSupport.h"
#include "CuandoActiva.h"

#include "menus/TMenuMantencion.h"
#include "foundation/AppContext.h"
#include "foundation/Navegacion.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TForm_IrConsola.h"
#include "menus/TMenuBodega.h"
#include "menus/TPrincipal.h"
#include "menus/TSalaVenta.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace abarrix;
using test::cuandoActiva;
using E = EtiquetaMapa;

// Registers the label list type with Qt's meta-type system so helpMap_data can use it as a data
// column and helpMap can fetch it.
Q_DECLARE_METATYPE(QList<abarrix::EtiquetaMapa>)

namespace {

// Exact warning the tests expect from VerificaPuntos when points are active and the factor is 0;
// it is compared whole, so any change of wording must also be made here.
const QString kAvisoPuntos = QStringLiteral(
    "Verifique que variable Puntos tenga un valor mayor a 0 desde opcion Mantención - Impuestos y boletas.");

void escribir(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders first, so tests can write straight into nested folders such
    // as IMAGENES/Promocion or utilitarios under a fresh data root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Inside this void helper a failed QVERIFY only returns from the helper; the failure is still
    // recorded against the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A fake console program that records its arguments.
QString consolaFalsa(const QString& carpeta)
{
    // The script writes "$#:$*" (the argument count, a colon, then the arguments joined by spaces)
    // into argumentos.txt in the same folder, so a single argument "1" reads back as "1:1\n".
    const QString programa = carpeta + QStringLiteral("/consola");
    escribir(programa, QStringLiteral("#!/bin/sh\necho \"$#:$*\" > '%1/argumentos.txt'\n")
                           .arg(carpeta)
                           .toUtf8());
    // Owner read, write and execute bits; without the execute bit the shell script could not be
    // started as a program.
    QFile(programa).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner);
    return programa;
}

QString leer(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty string instead of an error, so QTRY_COMPARE on
    // it just keeps polling until the script has written it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A context for the screens: its own data root, a database never opened (the web panel falls
// back to the vendor's site) and a scripted prompter. Privilege checks are recorded.
struct Entorno {
    // Fresh data root per Entorno, so files written by one test never leak into another.
    test::TempDataRoot raiz;
    Database db{QStringLiteral("tst_menus")};
    test::ScriptedPrompter prompter;
    // Built from raiz, db and prompter, so those members must stay declared above it: members are
    // initialised in declaration order.
    AppContext ctx{raiz.root(), db, prompter};
    // Every level passed to the callback, in call order, so tests can check both which checks ran
    // and how many times.
    QList<int> privilegiosPedidos;
    // Answer returned to every privilege check; false by default, so screens behind a check stay
    // shut unless a test sets it.
    bool concede = false;

    std::function<bool(int)> verifica()
    {
        // Captures this, so the callback must not outlive the Entorno; every test keeps its
        // screens in the same scope as the Entorno.
        return [this](int nivel) {
            privilegiosPedidos << nivel;
            return concede;
        };
    }
};

bool mostrar(QWidget& w)
{
    w.show();
    w.activateWindow();
    // Returns whether the window became active within QTest's default timeout; key clicks need an
    // active window, so tests wrap this in QVERIFY.
    return QTest::qWaitForWindowActive(&w);
}

template <class T>
T* hijo(const QObject& padre, const char* nombre)
{
    // Searches all descendants by object name and returns null when no child of that type has that
    // name.
    return padre.findChild<T*>(QLatin1String(nombre));
}

QPushButton* boton(const QObject& padre, const char* nombre)
{
    return hijo<QPushButton>(padre, nombre);
}

QColor colorTexto(const QLabel* label)
{
    // Reads the label's own WindowText palette entry, which is where the help map screen's colours
    // are checked.
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

class TestMenus : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ advert panel files

    void posterFolder_data()
    {
        // File names to create in the Promocion folder; their letter case is kept as given.
        QTest::addColumn<QStringList>("enPromocion");
        QTest::addColumn<QString>("esperada");
        const QStringList cinco = {"Afiche1.bmp", "Afiche2.bmp", "Afiche3.bmp", "Afiche4.bmp", "Afiche5.bmp"};
        // Promocion is expected only when all five posters are there; any gap, even a single one,
        // sends every slot back to Locales.
        QTest::newRow("all five in the campaign") << cinco << "Promocion";
        QTest::newRow("four of five") << cinco.mid(0, 4) << "Locales";
        QTest::newRow("first missing") << cinco.mid(1) << "Locales";
        QTest::newRow("none") << QStringList() << "Locales";
        // Names differing from Afiche1..5 only in letter case must still count as present.
        QTest::newRow("names in other letter case")
            << QStringList{"afiche1.BMP", "AFICHE2.bmp", "Afiche3.bmp", "afiche4.bmp", "Afiche5.Bmp"}
            << "Promocion";
    }

    void posterFolder()
    {
        QFETCH(QStringList, enPromocion);
        QFETCH(QString, esperada);
        test::TempDataRoot raiz;
        // Locales always holds all five posters, so the fallback has a real file for every slot.
        for (int i = 1; i <= 5; ++i)
            escribir(raiz.path() + QStringLiteral("/IMAGENES/Locales/Afiche%1.bmp").arg(i), "L");
        for (const QString& nombre : enPromocion)
            escribir(raiz.path() + "/IMAGENES/Promocion/" + nombre, "P");

        const std::array<QString, 5> afiches = AfichesPublicidad(raiz.root());
        for (int i = 0; i < 5; ++i) {
            // Every slot must come from the same folder, so a complete Promocion set is never
            // mixed with Locales files.
            QCOMPARE(QFileInfo(afiches[i]).dir().dirName(), esperada);
            // Compared without case, so the last row's names such as afiche1.BMP still match their
            // slot.
            QVERIFY(QFileInfo(afiches[i]).fileName().compare(
                        QStringLiteral("Afiche%1.bmp").arg(i + 1), Qt::CaseInsensitive) == 0);
            QVERIFY2(QFileInfo::exists(afiches[i]), qPrintable(afiches[i]));
        }
    }

    void linkTxt_data()
    {
        // An empty value means the file is not created at all.
        QTest::addColumn<QByteArray>("promocion");  // empty: no Link.txt there
        QTest::addColumn<QByteArray>("locales");
        QTest::addColumn<QStringList>("textos");    // captions of Texto1..3
        QTest::addColumn<QStringList>("ayudas");    // hints of Texto1..3, then Afiche1..5
        QTest::addColumn<QStringList>("destinos");  // targets of Texto1..3, then Afiche1..5

        const QByteArray ocho = "uno\ndos\ntres\ncuatro\ncinco\nseis\nsiete\nocho\n";
        const QStringList t = {"uno", "dos", "tres"};
        QTest::newRow("eight lines, shop's own")
            << QByteArray() << ocho << t
            << QStringList{"cuatro", "siete", "seis", "cuatro", "cinco", "seis", "ocho", ""}
            << QStringList{"cuatro", "siete", "seis", "cuatro", "siete", "seis", "ocho", ""};
        // Three lines with no final newline give the captions, but all eight hints and targets
        // stay empty.
        QTest::newRow("three lines: captions only")
            << QByteArray() << QByteArray("uno\ndos\ntres") << t << QStringList(8, QString())
            << QStringList(8, QString());
        // When Promocion has a Link.txt only it is read, CRLF endings included; with four lines, D
        // lands on Texto1 and Afiche1 and everything else is empty.
        QTest::newRow("campaign wins over the shop's")
            << QByteArray("A\r\nB\r\nC\r\nD\r\n") << ocho << QStringList{"A", "B", "C"}
            << QStringList{"D", "", "", "D", "", "", "", ""} << QStringList{"D", "", "", "D", "", "", "", ""};
        // Lines after the eighth do not shift or change any slot.
        QTest::newRow("lines beyond eight ignored")
            << QByteArray() << ocho + "nueve\ndiez\n" << t
            << QStringList{"cuatro", "siete", "seis", "cuatro", "cinco", "seis", "ocho", ""}
            << QStringList{"cuatro", "siete", "seis", "cuatro", "siete", "seis", "ocho", ""};
        // A Latin-1 file and the UTF-8 file in the next row must decode to the same kind of text;
        // a single line fills Texto1 only.
        QTest::newRow("Windows text") << QByteArray() << QByteArray("Promoci\xf3n de a\xf1o\r\n") // Latin-1
                                      << QStringList{"Promoción de año", "", ""}
                                      << QStringList(8, QString()) << QStringList(8, QString());
        QTest::newRow("UTF-8 text") << QByteArray() << QStringLiteral("Promoción\n").toUtf8()
                                    << QStringList{"Promoción", "", ""} << QStringList(8, QString())
                                    << QStringList(8, QString());
        // With no file anywhere there are still three captions and eight entries, all empty, never
        // shorter lists.
        QTest::newRow("in neither folder") << QByteArray() << QByteArray() << QStringList(3, QString())
                                           << QStringList(8, QString()) << QStringList(8, QString());
    }

    void linkTxt()
    {
        QFETCH(QByteArray, promocion);
        QFETCH(QByteArray, locales);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, ayudas);
        QFETCH(QStringList, destinos);
        test::TempDataRoot raiz;
        // The Promocion folder exists in every row, so the choice of source must depend on
        // Link.txt being there, not on the folder.
        QDir().mkpath(raiz.path() + "/IMAGENES/Promocion");
        if (!promocion.isEmpty())
            escribir(raiz.path() + "/IMAGENES/Promocion/Link.txt", promocion);
        if (!locales.isEmpty())
            escribir(raiz.path() + "/IMAGENES/Locales/link.TXT", locales);

        const Publicidad p = LeePublicidad(raiz.root());
        QStringList gotTextos, gotAyudas, gotDestinos;
        for (const EnlacePublicidad& e : p.textos) {
            gotTextos << e.texto;
            gotAyudas << e.ayuda;
            gotDestinos << e.destino;
        }
        // Image entries are appended after the text entries, matching the order the ayudas and
        // destinos columns list them in.
        for (const EnlacePublicidad& e : p.imagen) {
            gotAyudas << e.ayuda;
            gotDestinos << e.destino;
        }
        QCOMPARE(gotTextos, textos);
        QCOMPARE(gotAyudas, ayudas);
        QCOMPARE(gotDestinos, destinos);
    }

    // ------------------------------------------------------------ web address

    void webAddress_data()
    {
        QTest::addColumn<QStringList>("filas");  // ENLACEWEB of each CONFIG row, in order
        QTest::addColumn<QString>("esperada");
        // DireccionProveedor is the fallback; an empty, blank or null ENLACEWEB is treated the
        // same as no row at all.
        QTest::newRow("no row") << QStringList() << DireccionProveedor();
        QTest::newRow("empty") << QStringList{""} << DireccionProveedor();
        QTest::newRow("blank") << QStringList{"   "} << DireccionProveedor();
        QTest::newRow("null") << QStringList{QString()} << DireccionProveedor();
        QTest::newRow("shop's address") << QStringList{"http://almacen.cl"} << "http://almacen.cl";
    }

    void webAddress()
    {
        QFETCH(QStringList, filas);
        QFETCH(QString, esperada);
        test::TempDataRoot raiz;
        // A real database file in the temporary root, so each row is a separate CONFIG insert.
        test::TestDatabase t(raiz.path() + "/db.fdb");
        for (const QString& enlace : filas)
            t.db().exec("insert into CONFIG (ENLACEWEB) values (:e)", {{"e", enlace}});
        QCOMPARE(DireccionWeb(t.db()), esperada);
    }

    void webAddressOfUnreadableDatabase()
    {
        Database cerrada(QStringLiteral("nunca-abierta"));
        // A database that was never opened must give the fallback address rather than an error or
        // an empty string.
        QCOMPARE(DireccionWeb(cerrada), DireccionProveedor());
        // The fallback itself is expected to be a secure web address.
        QVERIFY(DireccionProveedor().startsWith("https://"));
    }

    // ------------------------------------------------------------ help map

    void helpMap_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("menuAzul");
        QTest::addColumn<QList<E>>("amarillas");
        // Code 1 highlights only the main menu label in yellow and sets no blue.
        QTest::newRow("1") << 1 << false << QList<E>{E::MenuPrincipal};
        QTest::newRow("2") << 2 << true << QList<E>{E::SalaVentas};
        QTest::newRow("3") << 3 << true << QList<E>{E::Bodega};
        QTest::newRow("4") << 4 << true << QList<E>{E::Mantencion};
        QTest::newRow("5") << 5 << true << QList<E>{E::Informes};
        // Two-digit codes in the 20s and 40s light both the menu and the item; in the 30s only the
        // item, e.g. 31 gives just Compras.
        QTest::newRow("21") << 21 << true << QList<E>{E::SalaVentas, E::Ventas};
        QTest::newRow("22") << 22 << true << QList<E>{E::SalaVentas, E::ModificaPrecios};
        QTest::newRow("23") << 23 << true << QList<E>{E::SalaVentas, E::CancelaDeuda};
        QTest::newRow("24") << 24 << true << QList<E>{E::SalaVentas, E::AjustesCaja};
        QTest::newRow("31") << 31 << true << QList<E>{E::Compras};
        QTest::newRow("32") << 32 << true << QList<E>{E::Traspasos};
        QTest::newRow("33") << 33 << true << QList<E>{E::AjusteStock};
        QTest::newRow("41") << 41 << true << QList<E>{E::Mantencion, E::Productos};
        QTest::newRow("42") << 42 << true << QList<E>{E::Mantencion, E::Proveedores};
        QTest::newRow("43") << 43 << true << QList<E>{E::Mantencion, E::Clientes};
        QTest::newRow("44") << 44 << true << QList<E>{E::Mantencion, E::Operadores};
        QTest::newRow("45") << 45 << true << QList<E>{E::Mantencion, E::CambioClave};
        QTest::newRow("46") << 46 << true << QList<E>{E::Mantencion, E::Impuestos};
        QTest::newRow("47") << 47 << true << QList<E>{E::Mantencion, E::Margenes};
        QTest::newRow("48") << 48 << true << QList<E>{E::Mantencion, E::ActivacionProductos};
        QTest::newRow("49") << 49 << true << QList<E>{E::Mantencion, E::Familias};
        // Codes outside the table, including 0, negatives, gaps and three digits, must leave every
        // label white.
        for (int otro : {0, -1, 6, 20, 25, 30, 34, 40, 50, 210})
            QTest::newRow(qPrintable(QString::number(otro))) << otro << false << QList<E>();
    }

    void helpMap()
    {
        QFETCH(int, codigo);
        QFETCH(bool, menuAzul);
        QFETCH(QList<E>, amarillas);
        const ResaltadoMapa r = ResaltadoAyuda(codigo);
        // Every label is checked, so the test also proves all labels not listed stay white.
        for (int i = 0; i < kEtiquetasMapa; ++i) {
            const auto etiqueta = static_cast<E>(i);
            ColorMapa esperado = ColorMapa::Blanco;
            if (amarillas.contains(etiqueta))
                esperado = ColorMapa::Amarillo;
            else if (menuAzul && etiqueta == E::MenuPrincipal)
                esperado = ColorMapa::Azul;
            QCOMPARE(r.color(etiqueta), esperado);
        }
    }

    // ------------------------------------------------------------ small rules

    void mainCaption()
    {
        Entorno e;
        e.ctx.TituloVentanas = "Almacén Rosita";
        e.ctx.EquipoActual = "PC1";
        e.ctx.CajaActual = "CAJA 1";
        e.ctx.ImpresoraCorrelativo = "IMPRESORA1";
        // Caption pieces joined by " - " with the labels "Nombre PC: ", "Nombre Caja: " and
        // "Impresora: " in that order.
        QCOMPARE(TituloPrincipal(e.ctx), QStringLiteral("Almacén Rosita - Nombre PC: PC1 - Nombre Caja: "
                                                        "CAJA 1 - Impresora: IMPRESORA1"));
    }

    void pointsCheck_data()
    {
        QTest::addColumn<bool>("activos");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("abre");
        // Only active points with a zero factor block the sales floor; with points off the factor
        // is not looked at.
        QTest::newRow("points without factor") << true << 0.0 << false;
        QTest::newRow("points with factor") << true << 0.5 << true;
        QTest::newRow("no points") << false << 0.0 << true;
    }

    void pointsCheck()
    {
        QFETCH(bool, activos);
        QFETCH(double, factor);
        QFETCH(bool, abre);
        Entorno e;
        e.ctx.PuntosActivos = activos;
        e.ctx.FactorPuntos = factor;
        QCOMPARE(VerificaPuntos(e.ctx), abre);
        // Nothing is shown when the check passes; on failure exactly one warning is shown.
        QCOMPARE(e.prompter.texts(), abre ? QStringList() : QStringList{kAvisoPuntos});
    }

    void consoleStartsWithItsArgument()
    {
        QTemporaryDir dir;
        test::ScriptedPrompter prompter;
        // True once the program has been started; the program is run with a single argument "1".
        QVERIFY(IniciarConsola(consolaFalsa(dir.path()), prompter));
        // Polled, because the started process writes its file on its own time.
        QTRY_COMPARE(leer(dir.path() + "/argumentos.txt"), QStringLiteral("1:1\n"));
        // A successful start tells the user nothing.
        QVERIFY(prompter.entries().isEmpty());
    }

    void consoleMissingOrBroken()
    {
        QTemporaryDir dir;
        test::ScriptedPrompter prompter;
        const QString falta = dir.path() + "/consola";
        // A missing file is reported with "Verifique que exista", distinct from a file that exists
        // but will not run.
        QVERIFY(!IniciarConsola(falta, prompter));
        QCOMPARE(prompter.texts(), QStringList{"Verifique que exista el programa [" + falta + "]"});

        // Cleared so the second case is judged only on its own message.
        prompter.clear();
        escribir(falta, "no es un programa");  // present but cannot run
        QVERIFY(!IniciarConsola(falta, prompter));
        QCOMPARE(prompter.texts(), QStringList{"No se pudo iniciar el programa [" + falta + "]"});
    }

    // ------------------------------------------------------------ main menu

    void mainMenuPrivileges_data()
    {
        QTest::addColumn<QString>("accion");  // a button's name, or a key
        QTest::addColumn<QList<int>>("pedidos");
        // With concede false, the keys ask for level 3 and the buttons for level 1, nothing opens,
        // the menu stays visible and no message appears.
        QTest::newRow("F8 console") << "F8" << QList<int>{3};
        QTest::newRow("F10 folders") << "F10" << QList<int>{3};
        QTest::newRow("purchases") << "bBodega" << QList<int>{1};
        QTest::newRow("reports") << "Informes" << QList<int>{1};
    }

    void mainMenuPrivileges()
    {
        QFETCH(QString, accion);
        QFETCH(QList<int>, pedidos);
        Entorno e;
        e.ctx.PrivilegioActual = 2;  // the owner: the console asks for a superuser
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        // Actions whose name starts with F are keys; none of the button names used here starts
        // with F.
        if (accion.startsWith('F'))
            QTest::keyClick(&principal, accion == "F8" ? Qt::Key_F8 : Qt::Key_F10);
        else
            QTest::mouseClick(boton(principal, qPrintable(accion)), Qt::LeftButton);
        QCOMPARE(e.privilegiosPedidos, pedidos);
        QVERIFY(principal.isVisible());
        QVERIFY(e.prompter.entries().isEmpty());
    }

    void salesFloorRefusedWithoutPointsFactor()
    {
        Entorno e;
        e.ctx.PuntosActivos = true;
        e.ctx.FactorPuntos = 0;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        // Return on the default button starts the sales floor, which must first pass the points
        // check.
        QTest::keyClick(boton(principal, "SalaVentas"), Qt::Key_Return);
        QTRY_COMPARE(e.prompter.texts(), QStringList{kAvisoPuntos});
        QVERIFY(principal.isVisible());
        // The sales screen is created as a child of the menu only when opened;
        // salesFloorHidesTheMenuAndComesBack finds it there afterwards.
        QVERIFY(!principal.findChild<TSalaVenta*>());
    }

    void maintenanceMenuAsksNoPrivilege()
    {
        Entorno e;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        bool menuOculto = false;
        // Runs when the maintenance menu becomes active: it records whether the main menu hid,
        // then leaves with Escape.
        cuandoActiva<TMenuMantencion>([&](TMenuMantencion* mantencion) {
            menuOculto = !principal.isVisible();
            QTest::keyClick(mantencion, Qt::Key_Escape);
        });
        QTest::mouseClick(boton(principal, "bMantencion"), Qt::LeftButton);
        QTRY_VERIFY(menuOculto);
        QTRY_VERIFY(principal.isVisible());
        // The maintenance menu opens with no privilege check at all, even though concede is false.
        QCOMPARE(e.privilegiosPedidos, QList<int>());
        QVERIFY(e.prompter.entries().isEmpty());
    }

    void salesFloorHidesTheMenuAndComesBack()
    {
        Entorno e;
        e.ctx.TituloVentanas = "Almacén";
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        bool menuOculto = false;
        QString titulo;
        QStringList cortados;  // captions wider than their button
        cuandoActiva<TSalaVenta>([&](TSalaVenta* sala) {
            menuOculto = !principal.isVisible();
            titulo = sala->windowTitle();
            for (const QPushButton* b : sala->findChildren<QPushButton*>()) {
                // Any visible caption wider than its button is recorded; the test expects none.
                if (b->isVisible() && QFontMetrics(b->font()).horizontalAdvance(b->text()) > b->width())
                    cortados << b->text();
            }
            QTest::keyClick(sala, Qt::Key_Escape);
        });
        QTest::keyClick(boton(principal, "SalaVentas"), Qt::Key_Return);
        QTRY_VERIFY(menuOculto);
        QTRY_VERIFY(principal.isVisible());
        // The sales screen takes the shop's window title from the context.
        QCOMPARE(titulo, QStringLiteral("Almacén"));
        QCOMPARE(cortados, QStringList());
        // After Escape the sales screen is only hidden; it still exists as the menu's child.
        QVERIFY(!principal.findChild<TSalaVenta*>()->isVisible());
    }

    void closingAsksFirst()
    {
        Entorno e;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        // Queues a No for the exit question, so the close must be refused.
        e.prompter.expectQuestion(false);
        // close() goes through the same path as the title-bar close button.
        principal.close();  // the window's own close button
        QVERIFY(principal.isVisible());
        e.prompter.expectQuestion(false);
        QTest::keyClick(&principal, Qt::Key_Escape);
        // Polled, since the Escape key's question may be asked from a queued event.
        QTRY_COMPARE(e.prompter.entries().size(), 2);
        QVERIFY(principal.isVisible());
        e.prompter.expectQuestion(true);
        // Alt+T triggers the &Terminar button; this time the question is answered Yes.
        QTest::keyClick(&principal, Qt::Key_T, Qt::AltModifier);  // &Terminar
        QTRY_VERIFY(!principal.isVisible());
        // Each of the three ways to leave asks the same question.
        QCOMPARE(e.prompter.texts(), QStringList(3, QStringLiteral("Desea salir del Sistema?")));
        // Every queued answer must have been used.
        QVERIFY(!e.prompter.answersLeft());
    }

    // The menu runs modally; a screen opened from it must not end that run when the menu
    // steps aside, and leaving ends it.
    void modalRunSurvivesOpenedScreens()
    {
        Entorno e;
        TPrincipal principal(e.ctx, e.verifica());
        bool ayudaVista = false;
        bool menuOculto = false;
        int contexto = 0;
        // Runs after exec() has started the modal loop; it arms the help handler, waits for the
        // menu to be active and presses Alt+A.
        QTimer::singleShot(0, &principal, [&] {
            cuandoActiva<TAyuda>([&](TAyuda* ayuda) {
                ayudaVista = true;
                menuOculto = !principal.isVisible();
                contexto = ayuda->contexto();
                QTest::keyClick(ayuda, Qt::Key_Escape);
                // After help closes, the menu gets Escape 50 ms later and a Yes answer, which ends
                // exec().
                QTimer::singleShot(50, &principal, [&] {
                    e.prompter.expectQuestion(true);
                    QTest::keyClick(&principal, Qt::Key_Escape);
                });
            });
            QTRY_VERIFY(principal.isActiveWindow());
            QTest::keyClick(&principal, Qt::Key_A, Qt::AltModifier);  // &Ayuda
        });
        // Blocks until the menu is left; the flags checked below are set while it runs.
        principal.exec();
        QVERIFY(ayudaVista);
        QVERIFY(menuOculto);
        // Help opened from the main menu gets context 1, the main-menu code in helpMap.
        QCOMPARE(contexto, 1);
        // Only the final Escape asks; closing help asked nothing.
        QCOMPARE(e.prompter.texts(), QStringList{"Desea salir del Sistema?"});
    }

    void captionRebuiltOnEveryActivation()
    {
        Entorno e;
        e.ctx.TituloVentanas = "Abarrix";
        e.ctx.EquipoActual = "PC1";
        e.ctx.CajaActual = "CAJA 1";
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        const QString primero = principal.windowTitle();
        QCOMPARE(primero, TituloPrincipal(e.ctx));
        QWidget otra;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(mostrar(otra));
            QVERIFY(mostrar(principal));
            // Repeated activations keep the caption the same length, so it is rebuilt each time
            // rather than added to.
            QCOMPARE(principal.windowTitle().size(), primero.size());
        }
        e.ctx.CajaActual = "CAJA 2";
        QVERIFY(mostrar(otra));
        QVERIFY(mostrar(principal));
        // The caption picks up CAJA 2 on the next activation; with no printer set it ends right
        // after "Impresora: ".
        QVERIFY(principal.windowTitle().endsWith("Nombre Caja: CAJA 2 - Impresora: "));
    }

    void focusedButtonShowsBlue()
    {
        Entorno e;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        QPushButton* sala = boton(principal, "SalaVentas");
        QPushButton* bodega = boton(principal, "bBodega");
        sala->setFocus();
        // Tab from SalaVentas reaches bBodega; only the focused button's text turns blue.
        QTest::keyClick(sala, Qt::Key_Tab);
        QVERIFY(bodega->hasFocus());
        QCOMPARE(bodega->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QVERIFY(sala->palette().color(QPalette::ButtonText) != QColor(Qt::blue));
    }

    void arrowsMoveBetweenButtons()
    {
        Entorno e;
        TSalaVenta sala(e.ctx, e.verifica());
        QVERIFY(mostrar(sala));
        boton(sala, "Ventas")->setFocus();
        // Down moves along Ventas, ModificaPre, CancelarDeuda and Up steps back one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), boton(sala, "CancelarDeuda"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), boton(sala, "ModificaPre"));
    }

    void hiddenLevelButtons()
    {
        Entorno e;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        // The level buttons exist with captions but are never shown.
        QVERIFY(!boton(principal, "NivelOperacion")->isVisible());
        QVERIFY(!boton(principal, "NivelGestion")->isVisible());
        // Captions as given; every button also has its Alt shortcut.
        QCOMPARE(boton(principal, "NivelOperacion")->text().remove(QLatin1Char('&')), QStringLiteral("Nivel de Operación"));
        QVERIFY(boton(principal, "SalaVentas")->isDefault());
        // Leading and trailing spaces in the caption are kept as written.
        QCOMPARE(boton(principal, "SalaVentas")->text().remove(QLatin1Char('&')), QStringLiteral("  Sala de Ventas "));
    }

    void mainMenuGlyphsFromIconFiles()
    {
        Entorno e;
        QImage icono(8, 8, QImage::Format_RGB32);
        icono.fill(Qt::green);
        QDir().mkpath(e.raiz.path() + "/utilitarios");
        // A BMP saved under a .Dat name; only bBodega is expected to get an icon from these files.
        QVERIFY(icono.save(e.raiz.path() + "/utilitarios/ico2.Dat", "BMP"));
        // A bare .bmp with no .Dat beside it gives no icon.
        QVERIFY(icono.save(e.raiz.path() + "/utilitarios/ico3.bmp", "BMP"));  // a copy without its .Dat
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(boton(principal, "SalaVentas")->icon().isNull());
        QVERIFY(!boton(principal, "bBodega")->icon().isNull());
        QVERIFY(boton(principal, "bMantencion")->icon().isNull());
        // Building the menu leaves a .bmp copy of ico2.Dat next to it.
        QVERIFY(QFileInfo::exists(e.raiz.path() + "/utilitarios/ico2.bmp"));  // removed at shutdown
    }

    // ------------------------------------------------------------ sales floor

    void salesFloorPrivileges_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QList<int>>("pedidos");
        // Only price change and cash adjustments ask for a level, and both ask for 1; the other
        // buttons ask nothing.
        QTest::newRow("price change") << "ModificaPre" << QList<int>{1};
        QTest::newRow("cash adjustments") << "Ajustes" << QList<int>{1};
        QTest::newRow("debt payment") << "CancelarDeuda" << QList<int>();
        QTest::newRow("daily reports") << "Correlativo" << QList<int>();
        QTest::newRow("sales") << "Ventas" << QList<int>();
    }

    void salesFloorPrivileges()
    {
        QFETCH(QString, nombre);
        QFETCH(QList<int>, pedidos);
        Entorno e;
        e.concede = true;
        std::optional<test::TestDatabase> tienda;
        // The till needs an open shop database, so only this row opens one, under its own
        // connection name.
        if (nombre == "Ventas") {  // the till works on the shop's database
            tienda.emplace(e.raiz.path() + "/tienda.fdb", QStringLiteral("tst_menus_tienda"));
            e.db.open(tienda->params());
        }
        TSalaVenta sala(e.ctx, e.verifica());
        QVERIFY(mostrar(sala));
        // A screen the button opens is closed again at once.
        QTimer::singleShot(0, &sala, [&sala] {
            if (QWidget* abierta = QApplication::activeModalWidget(); abierta && abierta != &sala)
                abierta->close();
        });
        QTest::mouseClick(boton(sala, qPrintable(nombre)), Qt::LeftButton);
        QCOMPARE(e.privilegiosPedidos, pedidos);
        QVERIFY(sala.isVisible());
        QVERIFY(e.prompter.entries().isEmpty());
    }

    void salesFloorFocusBackOnVentas()
    {
        Entorno e;
        TSalaVenta sala(e.ctx, e.verifica());
        QVERIFY(mostrar(sala));
        QPushButton* ventas = boton(sala, "Ventas");
        QVERIFY(ventas->isDefault());
        ventas->setFocus();
        // Two Tabs from Ventas reach CancelarDeuda; Escape from there hides the screen.
        QTest::keyClick(ventas, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), boton(sala, "CancelarDeuda"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!sala.isVisible());
        QVERIFY(e.prompter.entries().isEmpty());  // only the main menu asks
        QVERIFY(mostrar(sala));
        // Shown again, focus returns to Ventas rather than to the button that had it last.
        QTRY_COMPARE(QApplication::focusWidget(), ventas);
    }

    // ------------------------------------------------------------ warehouse menu

    void warehouseMenuFromMainMenu()
    {
        Entorno e;
        e.concede = true;
        TPrincipal principal(e.ctx, e.verifica());
        QVERIFY(mostrar(principal));
        QWidget* foco = nullptr;
        // Records which widget has focus when the warehouse menu becomes active, then leaves.
        cuandoActiva<TMenuBodega>([&](TMenuBodega* bodega) {
            foco = QApplication::focusWidget();
            QTest::keyClick(bodega, Qt::Key_Escape);
        });
        QTest::mouseClick(boton(principal, "bBodega"), Qt::LeftButton);
        QTRY_VERIFY(principal.isVisible());
        // One level-1 check guards the warehouse menu; concede is true here, so it opens.
        QCOMPARE(e.privilegiosPedidos, QList<int>{1});
        QVERIFY(foco);
        // The warehouse menu starts on its quick purchase button.
        QCOMPARE(foco->objectName(), QStringLiteral("ComprasRap"));
        QVERIFY(e.prompter.entries().isEmpty());
    }

    void warehouseMenuButtons_data()
    {
        QTest::addColumn<QString>("accion");  // a button's name, or a key
        QTest::addColumn<bool>("concede");
        QTest::addColumn<QList<int>>("pedidos");
        QTest::addColumn<QString>("abierta");  // class of the screen opened, if any
        QTest::addColumn<QStringList>("textos");  // what the user is told or asked (answered Yes)
        QTest::newRow("quick purchase") << "ComprasRap" << true << QList<int>()
                                        << "abarrix::TIngresoProductosCompraRapida"
                                        << QStringList{"Desea Terminar el Ingreso de Productos de la Compra?"};
        QTest::newRow("purchases") << "Compras" << true << QList<int>() << "abarrix::TOperacionCompra" << QStringList();
        QTest::newRow("returns") << "Devolucion" << true << QList<int>() << "abarrix::TOperacionCompra" << QStringList();
        QTest::newRow("transfer") << "Salidas" << true << QList<int>() << "abarrix::TSalidaBodega" << QStringList();
        QTest::newRow("help") << "Ayuda" << true << QList<int>() << "abarrix::TAyuda" << QStringList();
        // A refused check still asks level 1 but opens no screen.
        QTest::newRow("adjustments refused") << "AjStock" << false << QList<int>{1} << "" << QStringList();
        QTest::newRow("adjustments") << "AjStock" << true << QList<int>{1} << "abarrix::TAjusteStock" << QStringList();
        QTest::newRow("folder refused") << "F10" << false << QList<int>{3} << "" << QStringList();
        QTest::newRow("folder") << "F10" << true << QList<int>{3} << "abarrix::TFrm_Directorio" << QStringList();
        QTest::newRow("stock analysis") << "Dif" << true << QList<int>() << "abarrix::TFormPar" << QStringList();
    }

    void warehouseMenuButtons()
    {
        QFETCH(QString, accion);
        QFETCH(bool, concede);
        QFETCH(QList<int>, pedidos);
        QFETCH(QString, abierta);
        QFETCH(QStringList, textos);
        Entorno e;
        e.concede = concede;
        // The warehouse screens work on an open shop database.
        test::TestDatabase tienda(e.raiz.path() + "/tienda.fdb", QStringLiteral("tst_menus_bodega"));
        e.db.open(tienda.params());
        TMenuBodega bodega(e.ctx, e.verifica());
        QVERIFY(mostrar(bodega));
        // Queues one Yes for each expected text ending in '?', i.e. each question; plain notices
        // need no answer.
        for (const QString& t : textos) {
            if (t.endsWith('?'))
                e.prompter.expectQuestion(true);
        }
        QString vista;
        bool menuOculto = false;
        // Runs inside the modal loop of the opened screen: records its class, whether the menu
        // hid, and closes it.
        QTimer::singleShot(0, &bodega, [&] {
            if (QWidget* otra = QApplication::activeModalWidget(); otra && otra != &bodega) {
                // className() includes the namespace, hence data such as
                // "abarrix::TOperacionCompra".
                vista = QString::fromLatin1(otra->metaObject()->className());
                menuOculto = !bodega.isVisible();
                otra->close();
            }
        });
        if (accion == "F10")
            QTest::keyClick(&bodega, Qt::Key_F10);
        else
            QTest::mouseClick(boton(bodega, qPrintable(accion)), Qt::LeftButton);
        QCOMPARE(vista, abierta);
        // The menu hides exactly when a screen opens, and stays up when a check is refused.
        QCOMPARE(menuOculto, !abierta.isEmpty());
        QTRY_VERIFY(bodega.isVisible());
        QCOMPARE(e.privilegiosPedidos, pedidos);
        QCOMPARE(e.prompter.texts(), textos);
        // Shown again after a screen, the menu starts over on "Compra Rápida".
        const QString foco = abierta.isEmpty() && accion != "F10" ? accion : QStringLiteral("ComprasRap");
        QTRY_COMPARE(bodega.focusWidget(), static_cast<QWidget*>(boton(bodega, qPrintable(foco))));
    }

    void warehouseMenuClosesOnCompras()
    {
        Entorno e;
        TMenuBodega bodega(e.ctx, e.verifica());
        QVERIFY(mostrar(bodega));
        // Escape from the starting focus hides the menu.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!bodega.isVisible());
        // After closing, the menu's remembered focus is the Compras button.
        QCOMPARE(bodega.focusWidget(), static_cast<QWidget*>(boton(bodega, "Compras")));
    }

    // ------------------------------------------------------------ help map screen

    void helpMapColours()
    {
        Entorno e;
        // A shop label colour is set to show that the map's own colours override it.
        e.ctx.ColorEtiquetas = 0xFF0000;  // the shop's label colour gives way to the map's
        TAyuda ayuda(e.ctx);
        const QColor blanco(Qt::white), azul(0, 0, 0x80), amarillo(0xFF, 0xFF, 0);

        // Context 22 gives blue for the main menu and yellow for SalaVentas and ModificaPrecios,
        // as in helpMap's row 22.
        ayuda.setContexto(22);
        QVERIFY(mostrar(ayuda));
        QCOMPARE(colorTexto(ayuda.etiqueta(E::MenuPrincipal)), azul);
        QCOMPARE(colorTexto(ayuda.etiqueta(E::SalaVentas)), amarillo);
        QCOMPARE(colorTexto(ayuda.etiqueta(E::ModificaPrecios)), amarillo);
        QCOMPARE(colorTexto(ayuda.etiqueta(E::Ventas)), blanco);
        QCOMPARE(colorTexto(ayuda.etiqueta(E::Productos)), blanco);
        ayuda.hide();

        ayuda.setContexto(1);
        QVERIFY(mostrar(ayuda));
        QCOMPARE(colorTexto(ayuda.etiqueta(E::MenuPrincipal)), amarillo);
        QCOMPARE(colorTexto(ayuda.etiqueta(E::ModificaPrecios)), blanco);  // reset from before
        ayuda.hide();

        // An unknown context leaves every label white.
        ayuda.setContexto(99);
        QVERIFY(mostrar(ayuda));
        for (int i = 0; i < kEtiquetasMapa; ++i)
            QCOMPARE(colorTexto(ayuda.etiqueta(static_cast<E>(i))), blanco);
        // The map window's background is the fixed colour (0, 0x80, 0x80).
        QCOMPARE(ayuda.palette().color(QPalette::Window), QColor(0, 0x80, 0x80));
    }

    void aboutBoxFromHelpMap()
    {
        Entorno e;
        TAyuda ayuda(e.ctx);
        QVERIFY(mostrar(ayuda));
        QString titulo;
        bool salirEnfocado = false;
        QStringList textos;
        // Matches any dialog that becomes active, which here is the about box.
        cuandoActiva<QDialog>([&](QDialog* acerca) {
            titulo = acerca->windowTitle();
            // The about box opens with its Salir button focused.
            salirEnfocado = QApplication::focusWidget() == boton(*acerca, "Salir");
            for (const QLabel* l : acerca->findChildren<QLabel*>())
                textos << l->text();
            QTest::keyClick(acerca, Qt::Key_Escape);
        });
        // Alt+A on the help map opens the about box; closing it leaves the map open.
        QTest::keyClick(&ayuda, Qt::Key_A, Qt::AltModifier);  // &Acerca de
        QTRY_COMPARE(titulo, QStringLiteral("Acerca de..."));
        QVERIFY(salirEnfocado);
        QVERIFY(textos.contains("Sistema de Control de Inventario, Ventas, Caja y Crédito Clientes."));
        QVERIFY(ayuda.isVisible());
    }

    // ------------------------------------------------------------ console hand-over

    void consoleScreenWithoutConsole()
    {
        Entorno e;
        int terminado = 0;
        // The callback counts how often the screen hands over to the console.
        TForm_IrConsola consola(e.ctx, [&] { ++terminado; });
        // By default the program is looked up next to the application's executable.
        QCOMPARE(consola.programa(), QCoreApplication::applicationDirPath() + "/consola");
        const QString falta = e.raiz.path() + "/consola";
        consola.setPrograma(falta);
        QVERIFY(mostrar(consola));
        QTest::keyClick(boton(consola, "OK"), Qt::Key_Return);
        QTRY_COMPARE(e.prompter.texts(), QStringList{"Verifique que exista el programa [" + falta + "]"});
        // When starting fails, the hand-over callback is not called and the screen stays open.
        QCOMPARE(terminado, 0);
        QVERIFY(consola.isVisible());
    }

    void consoleScreenHandsOver()
    {
        Entorno e;
        int terminado = 0;
        TForm_IrConsola consola(e.ctx, [&] { ++terminado; });
        consola.setPrograma(consolaFalsa(e.raiz.path()));
        QVERIFY(mostrar(consola));
        // Memo1 is read-only and ends with the question asked before handing over.
        QVERIFY(hijo<QPlainTextEdit>(consola, "Memo1")->isReadOnly());
        QVERIFY(hijo<QPlainTextEdit>(consola, "Memo1")->toPlainText().endsWith("¿Desea Continuar ?"));
        QTest::keyClick(boton(consola, "OK"), Qt::Key_Return);
        // The callback runs exactly once after the program starts.
        QTRY_COMPARE(terminado, 1);
        QTRY_COMPARE(leer(e.raiz.path() + "/argumentos.txt"), QStringLiteral("1:1\n"));
        QVERIFY(e.prompter.entries().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication the widget tests need and runs every private slot; the moc
// include is needed because TestMenus is declared in this .cpp file.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
