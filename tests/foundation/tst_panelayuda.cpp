/*
 * Widget tests check the help panel, the web panel and the screen-decoration helpers, each on a
 * fresh temporary data root. Entorno bundles that root, an unopened database, a scripted prompter
 * and the AppContext over them, and records each address a panel asks to open instead of opening
 * it. Tests place pictures and Link.txt files under IMAGENES, build a panel, then read labels by
 * object name, their tool tips and the recorded openings. The decoration tests build forms by hand
 * and check what AplicarFuentes, PrepararPantalla and PantallaCompleta change.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/Navegacion.h"
#include "foundation/ui/PanelAyuda.h"
#include "foundation/ui/Pantalla.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace abarrix;

namespace {

// Creates missing parent folders first; a failed QVERIFY here returns only from this helper, so
// the calling test goes on and fails on what it reads next.
void escribir(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture whose width tells where it came from.
void imagen(const QString& path, int ancho)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Four pixels high and red; only the width is read back.
    QImage image(ancho, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "BMP"));
}

// Members are built in declaration order, so ctx must stay after raiz, db and prompter, which it
// is handed; moved up, it would receive members not yet constructed.
struct Entorno {
    test::TempDataRoot raiz;
    Database db{QStringLiteral("tst_panelayuda")};  // never opened
    test::ScriptedPrompter prompter;
    AppContext ctx{raiz.root(), db, prompter};
    // Each address a panel asked to open, in order.
    QStringList abiertas;

    QString ruta(const QString& relativa) const { return raiz.path() + QLatin1Char('/') + relativa; }

    // The opener is set before cargar so no click goes unrecorded; the lambda captures this, so
    // the Entorno must outlive the returned panel, as it does when a test declares the panel after
    // it.
    std::unique_ptr<PanelAyuda> panel()
    {
        auto p = std::make_unique<PanelAyuda>();
        p->setAbridor([this](const QString& d) { abiertas << d; });
        p->cargar(ctx);
        return p;
    }
};

QLabel* etiqueta(const QWidget& w, const QString& nombre)
{
    // findChild searches all descendants, so controls nested in frames or group boxes are found by
    // object name.
    auto* label = w.findChild<QLabel*>(nombre);
    Q_ASSERT(label);
    return label;
}

void clic(QWidget* w)
{
    // With no position given the click lands at the widget's centre.
    QTest::mouseClick(w, Qt::LeftButton);
}

}  // namespace

class TestPanelAyuda : public QObject {
    Q_OBJECT

private slots:
    // Locales pictures are 20 wide and campaign ones 10 wide: with all five in Promocion every
    // poster is 10 wide, but with four, all five come from Locales, so the sets are not mixed.
    void picturesFromTheCampaignOnlyWhenAllFive_data()
    {
        QTest::addColumn<int>("enPromocion");
        QTest::addColumn<int>("anchoEsperado");
        QTest::newRow("all five") << 5 << 10;
        QTest::newRow("four of five") << 4 << 20;
    }

    void picturesFromTheCampaignOnlyWhenAllFive()
    {
        QFETCH(int, enPromocion);
        QFETCH(int, anchoEsperado);
        Entorno e;
        for (int i = 1; i <= 5; ++i)
            imagen(e.ruta(QStringLiteral("IMAGENES/Locales/Afiche%1.bmp").arg(i)), 20);
        for (int i = 1; i <= enPromocion; ++i)
            imagen(e.ruta(QStringLiteral("IMAGENES/Promocion/Afiche%1.bmp").arg(i)), 10);
        auto panel = e.panel();
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(etiqueta(*panel, QStringLiteral("Afiche%1").arg(i))->pixmap().width(), anchoEsperado);
    }

    // A missing file and a file that is no picture both leave the pixmap null, and without a
    // Link.txt the captions stay empty.
    void missingPicturesStayEmpty()
    {
        Entorno e;
        imagen(e.ruta("IMAGENES/Locales/Afiche2.bmp"), 20);
        escribir(e.ruta("IMAGENES/Locales/Afiche3.bmp"), "not a picture");
        auto panel = e.panel();
        QVERIFY(etiqueta(*panel, "Afiche1")->pixmap().isNull());
        QCOMPARE(etiqueta(*panel, "Afiche2")->pixmap().width(), 20);
        QVERIFY(etiqueta(*panel, "Afiche3")->pixmap().isNull());
        for (const char* texto : {"Texto1", "Texto2", "Texto3"})
            QVERIFY(etiqueta(*panel, texto)->text().isEmpty());
    }

    void linkLinesGiveCaptionsHintsAndTargets()
    {
        Entorno e;
        escribir(e.ruta("IMAGENES/Locales/Link.txt"), "Oferta\nPan\nLeche\nl4\nl5\nl6\nl7\nl8\n");
        auto panel = e.panel();
        QCOMPARE(etiqueta(*panel, "Texto1")->text(), QStringLiteral("Oferta"));
        QCOMPARE(etiqueta(*panel, "Texto2")->text(), QStringLiteral("Pan"));
        QCOMPARE(etiqueta(*panel, "Texto3")->text(), QStringLiteral("Leche"));

        // The first three lines of Link.txt become captions and the rest give hints and targets.
        // Afiche2 is the only control whose hint, l5, differs from what a click opens, l7, and
        // Afiche5 gets neither from an eight-line file.
        const QList<std::tuple<QString, QString, QString>> esperado = {
            // control, hint, what a click opens
            {"Texto1", "l4", "l4"}, {"Texto2", "l7", "l7"}, {"Texto3", "l6", "l6"},
            {"Afiche1", "l4", "l4"}, {"Afiche2", "l5", "l7"}, {"Afiche3", "l6", "l6"},
            {"Afiche4", "l8", "l8"}, {"Afiche5", "", ""},
        };
        for (const auto& [control, ayuda, destino] : esperado) {
            // Cleared for each control so a click is judged on its own openings.
            e.abiertas.clear();
            QLabel* label = etiqueta(*panel, control);
            QCOMPARE(label->toolTip(), ayuda);
            clic(label);
            QCOMPARE(e.abiertas, destino.isEmpty() ? QStringList() : QStringList{destino});
        }
    }

    // With three lines the captions still come from the file, here the one in Promocion, but no
    // control gets a hint or opens anything.
    void shortLinkFileOpensNothing()
    {
        Entorno e;
        escribir(e.ruta("IMAGENES/Promocion/Link.txt"), "uno\ndos\ntres\n");
        auto panel = e.panel();
        QCOMPARE(etiqueta(*panel, "Texto3")->text(), QStringLiteral("tres"));
        for (const char* control : {"Texto1", "Texto2", "Texto3", "Afiche1", "Afiche2", "Afiche3", "Afiche4"}) {
            QVERIFY(etiqueta(*panel, control)->toolTip().isEmpty());
            clic(etiqueta(*panel, control));
        }
        QVERIFY(e.abiertas.isEmpty());
    }

    // The icon and caption of each of the first two help items open the same address and the third
    // item opens nothing, so six clicks record four addresses in this order.
    void helpLinks()
    {
        Entorno e;
        e.ctx.EnlaceAyuda1 = "https://uno.cl";
        e.ctx.EnlaceAyuda2 = "https://dos.cl";
        auto panel = e.panel();
        QCOMPARE(etiqueta(*panel, "Lbl_Ayuda2")->text(), QStringLiteral("Ayuda en Línea"));
        QCOMPARE(etiqueta(*panel, "Lbl_Ayuda3")->text(), QStringLiteral("Centro de Soporte "));
        QCOMPARE(etiqueta(*panel, "Ayuda1")->toolTip(), QStringLiteral("https://uno.cl"));
        QCOMPARE(etiqueta(*panel, "Lbl_Ayuda2")->toolTip(), QStringLiteral("https://dos.cl"));
        for (const char* control : {"Ayuda1", "Lbl_Ayuda1", "Ayuda2", "Lbl_Ayuda2", "Ayuda3", "Lbl_Ayuda3"})
            clic(etiqueta(*panel, control));
        QCOMPARE(e.abiertas, (QStringList{"https://uno.cl", "https://uno.cl", "https://dos.cl", "https://dos.cl"}));
    }

    // The web panel reads the shop's address from CONFIG.ENLACEWEB in a real test database, shows
    // it in its label and hands it to its opener on a click.
    void webPanelShowsAndOpensTheShopsAddress()
    {
        Entorno e;
        test::TestDatabase t(e.ruta("db.fdb"));
        t.db().exec("insert into CONFIG (ENLACEWEB) values ('http://almacen.cl')");
        TMyWeb web;
        web.setAbridor([&](const QString& d) { e.abiertas << d; });
        web.cargar(t.db());
        QCOMPARE(web.direccion(), QStringLiteral("http://almacen.cl"));
        QVERIFY(web.findChild<QLabel*>()->text().contains("http://almacen.cl"));
        web.show();
        clic(web.findChild<QLabel*>());  // the text is part of the panel's click area
        QCOMPARE(e.abiertas, QStringList{"http://almacen.cl"});
    }

    // ------------------------------------------------------------ the screens' decoration

    void applyFontsByKind()
    {
        // ColorEtiquetas 0x008000 becomes the colour (0, 128, 0) on labels, Log1.bmp goes into the
        // label named Image9, and a web panel placed directly in a frame is moved to (623, 51),
        // sized 384 by 616 and given DireccionProveedor().
        Entorno e;
        e.ctx.FuenteFormularios = "Forma";
        e.ctx.FuenteEtiquetas = "Etiqueta";
        e.ctx.FuenteBotones = "Boton";
        e.ctx.FuenteEdiciones = "Edicion";
        e.ctx.FuenteMascaras = "Mascara";
        e.ctx.FuenteGrupos = "Grupo";
        e.ctx.FuentePaneles = "Panel";
        e.ctx.ColorEtiquetas = 0x008000;
        imagen(e.ruta("utilitarios/Log1.bmp"), 30);

        QWidget form;  // laid out by hand, as the web panel's fixed place assumes
        auto* label = new QLabel("L", &form);
        auto* button = new QPushButton("B", &form);
        auto* edit = new QLineEdit(&form);
        auto* masked = new QLineEdit(&form);
        masked->setInputMask("99/99/9999");
        auto* check = new QCheckBox(&form);  // no check box font set: the form's
        auto* logo = new QLabel(&form);
        logo->setObjectName("Image9");
        auto* group = new QGroupBox(&form);
        auto* inGroup = new QLabel("G", group);
        auto* webInGroup = new TMyWeb(group);
        auto* panel = new QFrame(&form);
        auto* web = new TMyWeb(panel);
        auto* groupInPanel = new QGroupBox(panel);
        auto* deep = new QLabel("D", groupInPanel);

        AplicarFuentes(&form, e.ctx);

        QCOMPARE(form.font().family(), QStringLiteral("Forma"));
        QCOMPARE(label->font().family(), QStringLiteral("Etiqueta"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
        QCOMPARE(button->font().family(), QStringLiteral("Boton"));
        QCOMPARE(edit->font().family(), QStringLiteral("Edicion"));
        QCOMPARE(masked->font().family(), QStringLiteral("Mascara"));
        QCOMPARE(check->font().family(), QStringLiteral("Forma"));
        QCOMPARE(logo->pixmap().width(), 30);
        QCOMPARE(group->font().family(), QStringLiteral("Grupo"));
        QCOMPARE(inGroup->font().family(), QStringLiteral("Etiqueta"));
        QCOMPARE(webInGroup->size(), QSize(353, 497));  // no web panels inside group boxes
        QVERIFY(webInGroup->direccion().isEmpty());
        QCOMPARE(panel->font().family(), QStringLiteral("Panel"));
        QCOMPARE(web->geometry(), QRect(623, 51, 384, 616));
        QCOMPARE(web->direccion(), DireccionProveedor());
        QCOMPARE(groupInPanel->font().family(), QStringLiteral("Grupo"));
        QVERIFY(deep->font().family() != QStringLiteral("Etiqueta"));  // group boxes in panels: font only
    }

    // Inside a layout the web panel's size of 384 by 616 shows as equal minimum and maximum sizes,
    // so the layout keeps it.
    void laidOutWebPanelKeepsItsPlaceInTheLayout()
    {
        Entorno e;
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* web = new TMyWeb;
        layout->addWidget(web);
        AplicarFuentes(&form, e.ctx);
        QCOMPARE(web->minimumSize(), QSize(384, 616));
        QCOMPARE(web->maximumSize(), QSize(384, 616));
    }

    // PrepararPantalla sets the title from TituloVentanas and loads the PanelAyuda among the
    // form's children, whose first caption comes from a one-line Link.txt; PantallaCompleta then
    // gives the form 1024 by 768.
    void prepareScreenLoadsPanelsAndCaption()
    {
        Entorno e;
        e.ctx.TituloVentanas = "Almacén Rosita";
        escribir(e.ruta("IMAGENES/Locales/Link.txt"), "Hola\n");
        QWidget form;
        auto* panel = new PanelAyuda(&form);
        PrepararPantalla(&form, e.ctx);
        QCOMPARE(form.windowTitle(), QStringLiteral("Almacén Rosita"));
        QCOMPARE(etiqueta(*panel, "Texto1")->text(), QStringLiteral("Hola"));
        PantallaCompleta(&form);
        QCOMPARE(form.size(), QSize(1024, 768));
    }
};

// QTEST_MAIN creates a QApplication, which these widget and mouse-click tests need.
QTEST_MAIN(TestPanelAyuda)
#include "tst_panelayuda.moc"
