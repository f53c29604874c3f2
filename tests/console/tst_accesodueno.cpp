/*
 * Checks VerificarDueno against a temporary database seeded once with four USUARIOS rows: an open
 * owner, a closed owner with ESTADO 1, a cashier with privilege 0 and a supervisor with privilege
 * 2. The database lives for the whole test case; it is created in initTestCase and released in
 * cleanupTestCase.
 */
#include "TestSupport.h"

#include "console/AccesoDueno.h"
#include "data/Database.h"
#include "foundation/Passwords.h"

#include <QTest>

using namespace abarrix;
using consola::ResultadoDueno;

class TestAccesoDueno : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataRoot> m_root;
    std::unique_ptr<test::TestDatabase> m_db;

    // Stores the password through HashClave, as the verifier expects to compare against, and
    // reuses the user name as NOMBRE.
    void usuario(const QString& nombre, const QString& clave, int privilegio, int estado)
    {
        m_db->db().exec(QStringLiteral("insert into USUARIOS (USUARIO, PASSWORD, NOMBRE, PRIVILEGIO, ESTADO) "
                                       "values (:U, :P, :U, :R, :E)"),
                        {{"U", nombre}, {"P", HashClave(clave)}, {"R", privilegio}, {"E", estado}});
    }

private slots:
    void initTestCase()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        m_db = std::make_unique<test::TestDatabase>(m_root->path() + "/acceso.fdb");
        usuario("jefa", "secreta", 3, 0);
        usuario("ex", "secreta", 3, 1);
        usuario("cajero", "1111", 0, 0);
        usuario("super", "2222", 2, 0);
    }
    void cleanupTestCase()
    {
        // The database is released before the temporary root that holds its file.
        m_db.reset();
        m_root.reset();
    }

    // Only an open owner account with its own password opens the console from the desktop; a
    // wrong user and a wrong password get the same answer, so neither tells which one exists.
    void onlyAnOwnerGetsIn_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("resultado");
        QTest::newRow("owner") << "jefa" << "secreta" << int(ResultadoDueno::Aceptado);
        // The password differs only in letter case and is still refused, so the comparison is case
        // sensitive.
        QTest::newRow("owner, wrong password") << "jefa" << "Secreta" << int(ResultadoDueno::ClaveInvalida);
        QTest::newRow("unknown user") << "nadie" << "secreta" << int(ResultadoDueno::ClaveInvalida);
        QTest::newRow("closed owner") << "ex" << "secreta" << int(ResultadoDueno::ClaveInvalida);
        // A correct password without owner privilege gets its own result, distinct from the
        // refusal for bad credentials.
        QTest::newRow("cashier") << "cajero" << "1111" << int(ResultadoDueno::SinPrivilegio);
        QTest::newRow("supervisor") << "super" << "2222" << int(ResultadoDueno::SinPrivilegio);
        QTest::newRow("empty") << "" << "" << int(ResultadoDueno::ClaveInvalida);
    }
    void onlyAnOwnerGetsIn()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(int, resultado);
        // The enum is cast to int to match the int column of the data table.
        QCOMPARE(int(consola::VerificarDueno(m_db->db(), usuario, clave)), resultado);
    }
};

QTEST_GUILESS_MAIN(TestAccesoDueno)
#include "tst_accesodueno.moc"
