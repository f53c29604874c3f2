/*
 * Checks the four till items that map to a shrinkage type, and how Merma runs one: ask for a
 * privilege level, show the cause screen, then register under the type's operation code. Fixture
 * builds Merma on three lambdas that capture this, so a test sets privilegioConcedido,
 * causaElegida or registroFalla after construction and then reads back nivelesPedidos, pantallas
 * and registros. The expected order is privilege, then screen, then registration. A refusal stops
 * before the screen, and a cancelled screen stops before registration. A registration error is
 * expected to come back as Fallo with a single error entry on the scripted prompter.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/Merma.h"

#include <QTest>

using namespace abarrix;

namespace {

// The shrinkage operation with the privilege check, the cause screen and the registration
// scripted; what each was asked is recorded.
struct Fixture {
    test::TempDataRoot root;
    Database db{QStringLiteral("sin_base")};
    test::ScriptedPrompter prompter;
    // ctx is built from root, db and prompter, so it must stay declared after them; members are
    // initialised in declaration order.
    AppContext ctx{root.root(), db, prompter};

    bool privilegioConcedido = true;
    std::optional<QString> causaElegida;  // none: the screen was cancelled
    bool registroFalla = false;

    // One entry per privilege check, in call order, refused checks included.
    QList<int> nivelesPedidos;
    // Caption of each cause screen shown, so tests can tell whether the screen was reached.
    QStringList pantallas;
    struct Registro {
        int tipo;
        QString idAux;
        QString causaAux;
    };
    QList<Registro> registros;

    // Verifica_Privilegios: level 0 is always the current user; higher levels are authorised
    // by the owner JEFA here.
    bool verificar(int nivel)
    {
        // Recorded before deciding, so a refused level still appears in the list.
        nivelesPedidos << nivel;
        if (nivel == 0 || privilegioConcedido)
            ctx.UsuarioAutoriza = nivel == 0 ? ctx.UsuarioActual : QStringLiteral("JEFA");
        // Level 0 passes even with privilegioConcedido false, which is what lets the cash return
        // (privilege 0) go through in cashReturnNeedsNoPrivilege.
        return nivel == 0 || privilegioConcedido;
    }
    // The screen shows UsuarioAutoriza as the responsible person and hands it back.
    std::optional<CausaMerma> pedir(const TipoMerma& tipo)
    {
        pantallas << tipo.caption;
        if (!causaElegida)
            return std::nullopt;
        // The responsible person is read from UsuarioAutoriza when the screen runs, so it is
        // whatever verificar wrote just before, not the "ALGUIEN" set in the constructor.
        return CausaMerma{*causaElegida, ctx.UsuarioAutoriza};
    }
    void registrar(int tipo, const QString& idAux, const QString& causaAux)
    {
        // Simulates a database failure inside the registration; Merma is expected to report Fallo
        // rather than let it escape.
        if (registroFalla)
            throw DbError("lock conflict on no wait transaction");
        registros.append({tipo, idAux, causaAux});
    }

    // Declared after every field the lambdas touch; because they capture this, later changes to
    // the flags are seen on the next call.
    Merma merma{ctx, [this](int n) { return verificar(n); },
                [this](const TipoMerma& t) { return pedir(t); },
                [this](int t, const QString& id, const QString& c) { registrar(t, id, c); }};

    Fixture()
    {
        ctx.UsuarioActual = "CAJERA";
        ctx.UsuarioAutoriza = "ALGUIEN";  // authorised an earlier operation
    }
};

}  // namespace

class TestMerma : public QObject {
    Q_OBJECT

private slots:
    void typesOfTheTill_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("causas");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("privilegio");
        QTest::newRow("Merma") << 1 << "Merma" << "Operación Merma" << "Merma"
                               << QStringList{"Vencimiento", "Deterioro Natural", "Descuido", "Hurto", "Otra"}
                               << 2 << 2;
        QTest::newRow("Dev.Contado") << 2 << "Dev.Contado" << "Operación Devolución" << "Devolución"
                                     << QStringList{"Vencimiento", "Mal Estado", "Arrepentimiento", "Otra"}
                                     << 3 << 0;
        QTest::newRow("Donación") << 3 << "Donación" << "Operación Donación" << "Donación"
                                  << QStringList{"Donación"} << 4 << 2;
        QTest::newRow("Dueño") << 4 << "Dueño" << "Operación Retiro Dueño" << "Reservado"
                               << QStringList{"Retiro Dueño"} << 5 << 2;
    }
    void typesOfTheTill()
    {
        QFETCH(int, item);
        QFETCH(QString, texto);
        QFETCH(QString, caption);
        QFETCH(QString, titulo);
        QFETCH(QStringList, causas);
        QFETCH(int, codigo);
        QFETCH(int, privilegio);
        // A null pointer means the item is not a shrinkage type; the row data covers items 1 to 4.
        const TipoMerma* tipo = TipoMermaDelItem(item);
        QVERIFY(tipo);
        QCOMPARE(tipo->texto, texto);
        QCOMPARE(tipo->caption, caption);
        QCOMPARE(tipo->titulo, titulo);
        QCOMPARE(tipo->causas, causas);
        QCOMPARE(tipo->codigo, codigo);
        QCOMPARE(tipo->privilegio, privilegio);
    }

    void otherItemsAreNotShrinkage()
    {
        // 0, 5 to 8 and -1 all give null, so only items 1 to 4 map to a type.
        for (int item : {0, 5, 6, 7, 8, -1})
            QVERIFY(!TipoMermaDelItem(item));
    }

    // The cause and the responsible person of the screen are registered under the type's
    // operation code; the responsible person is whoever authorised this operation.
    void registersWithCauseAndResponsible_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("responsable");
        QTest::newRow("shrinkage authorised by the owner") << 1 << "Hurto" << "JEFA";
        QTest::newRow("cash return by the cashier herself") << 2 << "Mal Estado" << "CAJERA";
        QTest::newRow("donation") << 3 << "Donación" << "JEFA";
        QTest::newRow("owner's withdrawal") << 4 << "Retiro Dueño" << "JEFA";
    }
    void registersWithCauseAndResponsible()
    {
        QFETCH(int, item);
        QFETCH(QString, causa);
        QFETCH(QString, responsable);
        Fixture f;
        f.causaElegida = causa;
        const TipoMerma& tipo = *TipoMermaDelItem(item);
        // causaElegida is set and privilegioConcedido keeps its default true, so every row is
        // expected to get through.
        QCOMPARE(f.merma.ejecutar(tipo), Merma::Resultado::Registrada);
        // Exactly one privilege check, at the type's own level: 2 for items 1, 3 and 4 and 0 for
        // the cash return.
        QCOMPARE(f.nivelesPedidos, QList<int>{tipo.privilegio});
        QCOMPARE(f.pantallas, QStringList{tipo.caption});
        QCOMPARE(f.registros.size(), 1);
        QCOMPARE(f.registros[0].tipo, tipo.codigo);
        // idAux carries the responsible person: "JEFA" when level 2 was granted, "CAJERA" when
        // level 0 fell back to the current user.
        QCOMPARE(f.registros[0].idAux, responsable);
        QCOMPARE(f.registros[0].causaAux, causa);
        // A successful registration shows no message of its own.
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void refusedPrivilegeShowsNoScreen_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("Merma") << 1;
        QTest::newRow("Donación") << 3;
        QTest::newRow("Dueño") << 4;
    }
    void refusedPrivilegeShowsNoScreen()
    {
        QFETCH(int, item);
        Fixture f;
        f.privilegioConcedido = false;
        f.causaElegida = "Otra";
        QCOMPARE(f.merma.ejecutar(*TipoMermaDelItem(item)), Merma::Resultado::SinPrivilegio);
        // Items 1, 3 and 4 all need level 2, so the refused check is always at 2 and nothing
        // follows it.
        QCOMPARE(f.nivelesPedidos, QList<int>{2});
        QVERIFY(f.pantallas.isEmpty());
        QVERIFY(f.registros.isEmpty());
    }

    void cashReturnNeedsNoPrivilege()
    {
        Fixture f;
        f.privilegioConcedido = false;
        f.causaElegida = "Vencimiento";
        // Item 2 needs level 0, which verificar grants regardless of privilegioConcedido.
        QCOMPARE(f.merma.ejecutar(*TipoMermaDelItem(2)), Merma::Resultado::Registrada);
        QCOMPARE(f.registros.size(), 1);
    }

    void cancellingRegistersNothing()
    {
        Fixture f;
        // causaElegida is left empty, so the screen is shown once and returns nothing.
        QCOMPARE(f.merma.ejecutar(*TipoMermaDelItem(1)), Merma::Resultado::Cancelada);
        QCOMPARE(f.pantallas.size(), 1);
        QVERIFY(f.registros.isEmpty());
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void failedRegistrationIsTold()
    {
        Fixture f;
        f.causaElegida = "Hurto";
        f.registroFalla = true;
        QCOMPARE(f.merma.ejecutar(*TipoMermaDelItem(1)), Merma::Resultado::Fallo);
        // One prompter entry, an error, naming the operation and not claiming success.
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
        QVERIFY(f.prompter.texts()[0].contains("Merma"));
        QVERIFY(!f.prompter.texts()[0].contains("Exitosa"));
    }
};

QTEST_GUILESS_MAIN(TestMerma)
#include "tst_merma.moc"
