/*
 * Builds the maintenance menu, which gates each master-data screen behind the privilege callback
 * and opens it through abrir. Most screens are created on first use and kept, either in a
 * unique_ptr member or, for the providers, states and margins screens, as a named Qt child that
 * abrirHija finds again. The parameters and electronic receipt screens are built as locals for
 * each opening. The password change uses the separate verificaPersona callback instead of a
 * privilege level, and the taxes screen is made with the settings-reload callback.
 */
#include "menus/TMenuMantencion.h"
#include "ui_TMenuMantencion.h"

#include "admin/CancelacionDeudas.h"
#include "admin/ui/TForm_Parametros.h"
#include "admin/ui/TMantImpuestos.h"
#include "admin/ui/TMantOperadores.h"
#include "catalogue/ui/TMantProductos.h"
#include "catalogue/ui/TEstMargen.h"
#include "catalogue/ui/TMantPromocion.h"
#include "catalogue/ui/TMantProveedores.h"
#include "credit/ui/TMantClientes.h"
#include "dte/ui/TBoletaElectronica.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"

#include <QShortcut>

namespace abarrix {

namespace {
// Level asked by most entries and by the debt cancellation shortcut.
constexpr int kNivelMantencion = 1;
// Level asked by the user list and the electronic receipt settings.
constexpr int kNivelOperadores = 2;
}  // namespace

// Opens the screen kept under `nombre` after the maintenance check, made by `crear` the
// first time.
template <typename T, typename Crear>
void TMenuMantencion::abrirHija(const QString& nombre, Crear crear)
{
    // The check runs on every click, before the lookup, so a refused check creates nothing.
    if (!m_verificaPrivilegios(kNivelMantencion))
        return;
    // Children are found by object name, so prefix plus name must differ per screen: the two
    // TEstMargen instances are told apart only by "Estados" versus "Margenes".
    T* screen = findChild<T*>(QStringLiteral("hija") + nombre);
    if (!screen) {
        screen = crear();
        // Naming the new child lets the next click find it instead of creating another; the
        // lambdas give it this menu as Qt parent.
        screen->setObjectName(QStringLiteral("hija") + nombre);
    }
    abrir(*screen);
}

TMenuMantencion::TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent),
      ui(std::make_unique<Ui::TMenuMantencion>()),
      m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    connect(ui->Productos, &QPushButton::clicked, this, &TMenuMantencion::abrirProductos);
    connect(ui->Clientes, &QPushButton::clicked, this, &TMenuMantencion::abrirClientes);
    // Both buttons open the same operators screen; the flag chooses which check applies and how
    // the screen is prepared.
    connect(ui->Usuarios, &QPushButton::clicked, this, [this] { abrirOperadores(false); });
    connect(ui->CambioClave, &QPushButton::clicked, this, [this] { abrirOperadores(true); });
    connect(ui->ImpuestosBoletas, &QPushButton::clicked, this, [this] { abrirImpuestos(false); });
    connect(ui->Familias, &QPushButton::clicked, this, [this] { abrirImpuestos(true); });
    connect(ui->Parametros, &QPushButton::clicked, this, &TMenuMantencion::abrirParametros);
    connect(ui->Proveedores, &QPushButton::clicked, this, [this] {
        abrirHija<TMantProveedores>(QStringLiteral("Proveedores"), [this] { return new TMantProveedores(m_ctx, this); });
    });
    connect(ui->ActivaDesactiva, &QPushButton::clicked, this, [this] {
        abrirHija<TEstMargen>(QStringLiteral("Estados"),
                              [this] { return new TEstMargen(m_ctx, TEstMargen::Modo::Estado, this); });
    });
    connect(ui->Margenes, &QPushButton::clicked, this, [this] {
        abrirHija<TEstMargen>(QStringLiteral("Margenes"),
                              [this] { return new TEstMargen(m_ctx, TEstMargen::Modo::Margenes, this); });
    });
    connect(ui->Promociones, &QPushButton::clicked, this, &TMenuMantencion::abrirPromociones);
    connect(ui->BoletaElectronica, &QPushButton::clicked, this, [this] {
        // The shop's certificate and folios: owner or supervisor. Made for each opening.
        if (!m_verificaPrivilegios(kNivelOperadores))
            return;
        // A local object, so none of its state carries over from one opening to the next.
        TBoletaElectronica boleta(m_ctx, this);
        abrir(boleta);
    });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 4); });
    // The debt cancellation has no button; only this shortcut reaches it, and it still passes the
    // level-1 check.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), this), &QShortcut::activated, this,
            &TMenuMantencion::cancelarDeudas);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
    ui->Productos->setFocus();
}

TMenuMantencion::~TMenuMantencion() = default;

void TMenuMantencion::setVerificaPersona(std::function<bool()> verificaPersona)
{
    m_verificaPersona = std::move(verificaPersona);
}

void TMenuMantencion::setRecargarAjustes(std::function<void()> recargar)
{
    m_recargarAjustes = std::move(recargar);
}

// Public, so other callers share the single products screen made here.
TMantProductos& TMenuMantencion::mantProductos()
{
    if (!m_productos)
        m_productos = std::make_unique<TMantProductos>(m_ctx, this);
    return *m_productos;
}

void TMenuMantencion::abrirProductos()
{
    if (!m_verificaPrivilegios(kNivelMantencion))
        return;
    TMantProductos& screen = mantProductos();
    // Prepared for a menu opening every time, because the kept instance is also handed out by
    // mantProductos().
    screen.preparar(MantProductos::Apertura::Menu);
    abrir(screen);
}

void TMenuMantencion::abrirClientes()
{
    if (!m_verificaPrivilegios(kNivelMantencion))
        return;
    if (!m_clientes)
        m_clientes = std::make_unique<TMantClientes>(m_ctx, this);
    abrir(*m_clientes);
}

void TMenuMantencion::abrirOperadores(bool cambioClave)
{
    // An unset verificaPersona refuses the change; the short-circuit keeps an empty std::function
    // from being called, which would throw std::bad_function_call.
    const bool permitido = cambioClave ? m_verificaPersona && m_verificaPersona()
                                       : m_verificaPrivilegios(kNivelOperadores);
    if (!permitido)
        return;
    if (!m_operadores)
        m_operadores = std::make_unique<TMantOperadores>(m_ctx, this);
    // Prepared on every opening, because the same kept instance serves both the user list and the
    // password change.
    m_operadores->preparar(cambioClave);
    abrir(*m_operadores);
}

void TMenuMantencion::abrirImpuestos(bool familias)
{
    if (!m_verificaPrivilegios(kNivelMantencion))
        return;
    if (!m_impuestos)
        m_impuestos = std::make_unique<TMantImpuestos>(m_ctx, m_recargarAjustes, this);
    // cargar runs on every opening with the mode the button chose, so the one instance switches
    // between taxes and families.
    m_impuestos->cargar(familias ? TMantImpuestos::Modo::Familias : TMantImpuestos::Modo::Impuestos);
    abrir(*m_impuestos);
}

void TMenuMantencion::abrirParametros()
{
    if (!m_verificaPrivilegios(kNivelMantencion))
        return;
    // Made for each opening, shown over the menu.
    TForm_Parametros parametros(m_ctx, this);
    // exec runs its own modal loop over the menu instead of going through abrir.
    parametros.exec();
}

void TMenuMantencion::abrirPromociones()
{
    // Promotions go through a static entry point, so no promotions screen is kept here.
    if (m_verificaPrivilegios(kNivelMantencion))
        TMantPromocion::promociones(m_ctx, this);
}

void TMenuMantencion::cancelarDeudas()
{
    if (m_verificaPrivilegios(kNivelMantencion))
        CancelarDeudas(m_ctx);
}

void TMenuMantencion::done(int result)
{
    Pantalla::done(result);
    ui->Productos->setFocus();
}

}  // namespace abarrix
