// What every screen has without doing anything itself: the focus drawn on any box, a box the
// program sends the user to selected, Alt shortcuts on every button, and a window shown again
// where it was.
#include "TestSupport.h"

#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Mnemonicos.h"
#include "foundation/ui/Pantalla.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

using namespace abarrix;

namespace {

const QColor kRelleno = QColor::fromRgba(FocusedButtonHighlighter::kFocusFill);

// The captions of a Designer form: its push buttons, and the other controls that may mark a
// shortcut (check boxes, radio buttons, labels).
struct Formulario {
    QStringList botones;
    QStringList otros;
};

Formulario leerFormulario(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&archivo);
    Formulario f;
    QStringList clases;  // of the widgets open around the current element
    QString propiedad;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            clases << xml.attributes().value(QLatin1String("class")).toString();
        else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            clases.removeLast();
        else if (xml.isStartElement() && xml.name() == QLatin1String("property"))
            propiedad = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("string") && propiedad == QLatin1String("text")
                 && !clases.isEmpty()) {
            const QString texto = xml.readElementText();
            if (clases.last() == QLatin1String("QPushButton"))
                f.botones << texto;
            else
                f.otros << texto;
        }
    }
    return f;
}

struct Caja {
    QDialog dialogo;
    QLineEdit* linea = new QLineEdit(QStringLiteral("0"));
    QComboBox* combo = new QComboBox;
    QListWidget* lista = new QListWidget;
    QSpinBox* numero = new QSpinBox;
    QPushButton* boton = new QPushButton(QStringLiteral("Grabar"));

    Caja()
    {
        FocusedButtonHighlighter::install();
        combo->addItems({QStringLiteral("Boleta"), QStringLiteral("Libreta")});
        lista->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
        auto* layout = new QVBoxLayout(&dialogo);
        for (QWidget* w : std::initializer_list<QWidget*>{linea, combo, lista, numero, boton})
            layout->addWidget(w);
    }
};

}  // namespace

class TestPantallas : public QObject {
    Q_OBJECT

private slots:
    void shortcutsForAButtonRow_data()
    {
        QTest::addColumn<QStringList>("botones");
        QTest::addColumn<QStringList>("otros");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("spec letters kept, the rest by initials")
            << QStringList{"PAGAR", "Informe Libreta", "Buscar", "&Terminar", "&Ayuda"} << QStringList{}
            << QStringList{"&PAGAR", "&Informe Libreta", "&Buscar", "&Terminar", "&Ayuda"};
        QTest::newRow("initial taken: next word, then any letter")
            << QStringList{"&Nuevo", "Nivel de Operación", "Nada"} << QStringList{}
            << QStringList{"&Nuevo", "Nivel &de Operación", "N&ada"};
        QTest::newRow("a letter marked twice goes to the first")
            << QStringList{"&Grabar", "&Guardar"} << QStringList{}
            << QStringList{"&Grabar", "G&uardar"};
        QTest::newRow("a label's letter is not reused") << QStringList{"&Salir", "Stock"}
                                                        << QStringList{"&Stock mínimo:"}
                                                        << QStringList{"S&alir", "S&tock"};
        QTest::newRow("ampersand and empty captions") << QStringList{"Compras && Ventas", "", "OK"}
                                                      << QStringList{} << QStringList{"&Compras && Ventas", "", "&OK"};
        QTest::newRow("no letter left") << QStringList{"&A", "A"} << QStringList{} << QStringList{"&A", "A"};
    }
    void shortcutsForAButtonRow()
    {
        QFETCH(QStringList, botones);
        QFETCH(QStringList, otros);
        QFETCH(QStringList, esperados);
        QCOMPARE(ConMnemonicos(botones, otros), esperados);
    }

    // Every form of both programs: each button gets a shortcut of its own, and a letter the
    // form marked stays where it was.
    void everyFormHasDistinctShortcuts()
    {
        const QString fuentes = qEnvironmentVariable("ABARRIX_SOURCE_DIR") + QStringLiteral("/src");
        QDirIterator it(fuentes, {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
        int formularios = 0;
        while (it.hasNext()) {
            const QString ruta = it.next();
            const Formulario f = leerFormulario(ruta);
            const QStringList con = ConMnemonicos(f.botones, f.otros);
            QSet<QChar> letras;
            for (const QString& texto : f.otros)
                if (!Mnemonico(texto).isNull())
                    letras.insert(Mnemonico(texto));
            for (qsizetype i = 0; i < con.size(); ++i) {
                if (f.botones[i].trimmed().isEmpty())
                    continue;
                const QChar letra = Mnemonico(con[i]);
                QVERIFY2(!letra.isNull(), qPrintable(ruta + ": " + con[i]));
                QVERIFY2(!letras.contains(letra), qPrintable(ruta + ": " + con[i]));
                letras.insert(letra);
                QString sinMarca = con[i];
                QCOMPARE(sinMarca.remove(QLatin1Char('&')), QString(f.botones[i]).remove(QLatin1Char('&')));
            }
            ++formularios;
        }
        QVERIFY(formularios > 40);
    }

    // Shown, a window's buttons get their shortcuts; a dialog inside it keeps its own.
    void shownWindowsGetTheirShortcuts()
    {
        Caja c;
        auto* marcada = new QCheckBox(QStringLiteral("&Grabar siempre"), &c.dialogo);
        c.dialogo.layout()->addWidget(marcada);
        QDialog interior(&c.dialogo);
        auto* otro = new QPushButton(QStringLiteral("Grabar"), &interior);
        c.dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.dialogo));
        QCOMPARE(c.boton->text(), QString("G&rabar"));
        QCOMPARE(otro->text(), QString("Grabar"));
        interior.show();
        QVERIFY(QTest::qWaitForWindowExposed(&interior));
        QCOMPARE(otro->text(), QString("&Grabar"));
    }

    // The focused box is filled, whatever its kind; leaving gives back its own colours, also
    // those the screen set while it had the focus.
    void focusedBoxIsFilled()
    {
        Caja c;
        c.dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&c.dialogo));
        const QColor base = QApplication::palette().color(QPalette::Base);
        for (QWidget* w : std::initializer_list<QWidget*>{c.linea, c.combo, c.lista, c.numero}) {
            w->setFocus(Qt::TabFocusReason);
            QCOMPARE(w->palette().color(QPalette::Base), kRelleno);
            QCOMPARE(c.combo->palette().color(QPalette::Button) == kRelleno, w == c.combo);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{c.linea, c.combo, c.lista})
            QCOMPARE(w->palette().color(QPalette::Base), base);
        QVERIFY(c.combo->palette().color(QPalette::Button) != kRelleno);

        c.boton->setFocus();
        QCOMPARE(c.boton->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QCOMPARE(c.numero->palette().color(QPalette::Base), base);

        c.linea->setFocus();
        MarcarEditable(c.linea, false);  // the screen turns it read-only meanwhile
        c.boton->setFocus();
        QCOMPARE(c.linea->palette().color(QPalette::Base), QColor(Qt::cyan));
        c.lista->setFocus();
        QVERIFY(c.boton->palette().color(QPalette::ButtonText) != QColor(Qt::blue));
    }

    // A number in a box the program sends the user to is selected, ready to be retyped; Tab
    // already does that.
    void boxEnteredByTheProgramIsSelected()
    {
        Caja c;
        auto* teclas = new EnterNavigator(&c.dialogo);
        teclas->add(c.combo, [&c] {
            c.linea->setFocus();
            return false;
        });
        teclas->add(c.linea);
        c.dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&c.dialogo));
        c.combo->setFocus();
        QTest::keyClick(c.combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.linea);
        QCOMPARE(c.linea->selectedText(), QString("0"));
        QTest::keyClicks(c.linea, "200");
        QCOMPARE(c.linea->text(), QString("200"));
        // A name is no proposal: the cursor stays at its end.
        c.linea->setText(QStringLiteral("cajero"));
        c.combo->setFocus();
        QTest::keyClick(c.combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.linea);
        QVERIFY(c.linea->selectedText().isEmpty());
    }

    // Hidden and shown again, a screen is where it was, with the size it has been given.
    void shownAgainWhereItWas()
    {
        Pantalla pantalla;
        pantalla.resize(400, 300);
        pantalla.move(120, 90);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        const QPoint donde = pantalla.pos();
        QDialog otra;
        QTimer::singleShot(50, &otra, &QDialog::accept);
        pantalla.abrir(otra);
        QVERIFY(pantalla.isVisible());
        QCOMPARE(pantalla.pos(), donde);
        pantalla.hide();
        pantalla.resize(500, 320);
        pantalla.show();
        QCOMPARE(pantalla.pos(), donde);
        QCOMPARE(pantalla.size(), QSize(500, 320));
    }
};

QTEST_MAIN(TestPantallas)
#include "tst_pantallas.moc"
