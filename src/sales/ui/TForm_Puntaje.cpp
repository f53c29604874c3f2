/*
 * Puts a screen over Puntaje, which holds the customer, point and discount rules. Each user action
 * passes box text to Puntaje and gets back a Paso: Enter on the RUT, keypad "+" search, Enter on
 * the discount, and OK. seguir turns that Paso into a focus move, a refresh of the shown customer,
 * or closing. mostrarCliente copies Puntaje's current state into the boxes. It runs at
 * construction, after setVenta, and for the SeleccionarRut and IrANombre steps. The static mostrar
 * builds the screen, sets the sale's points and shows it modally.
 */
#include "sales/ui/TForm_Puntaje.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "sales/Puntaje.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TForm_Puntaje.h"

#include <QRegularExpressionValidator>

namespace abarrix {

TForm_Puntaje::TForm_Puntaje(AppContext& ctx, std::function<bool(int)> verificaPrivilegios,
                             QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TForm_Puntaje>()),
      m_puntaje(std::make_unique<Puntaje>(ctx, std::move(verificaPrivilegios)))
{
    ui->setupUi(this);
    ui->Descuento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    auto* teclado = new EnterNavigator(this);
    // The RUT handler always returns false, so the navigator never moves on by itself; seguir
    // decides where the focus goes.
    teclado->add(ui->IngRutBox, [this] { return enterRut(); })
        .add(ui->Nombre)
        .add(ui->Venta)
        .add(ui->Acumulado)
        .add(ui->Nuevo)
        .add(ui->Descuento, [this] { return confirmarDescuento(); })
        .add(ui->BtnOk)
        .setCancelButton(ui->BitBtn1);
    onKeypadPlus(ui->IngRutBox, [this] { buscarCliente(); });

    connect(ui->BtnOk, &QPushButton::clicked, this, &TForm_Puntaje::aceptar);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the boxes before any customer is chosen.
    mostrarCliente();
    ui->IngRutBox->setFocus();
}

TForm_Puntaje::~TForm_Puntaje() = default;

void TForm_Puntaje::setVenta(int puntos)
{
    m_puntaje->setVenta(puntos);
    mostrarCliente();
}

void TForm_Puntaje::mostrar(AppContext& ctx, std::function<bool(int)> verificaPrivilegios,
                            int puntosVenta, QWidget* parent)
{
    TForm_Puntaje puntaje(ctx, std::move(verificaPrivilegios), parent);
    // Set before exec, so the sale's points are already shown when the dialog opens.
    puntaje.setVenta(puntosVenta);
    puntaje.exec();
}

namespace {

// The RUT box without its dots and dash, a blank for each place nothing was typed in.
QString textoRut(const QLineEdit& caja)
{
    // For example, "12.345.67_-_" becomes "1234567__" after the removals, and then "1234567"
    // followed by two blanks.
    QString texto = caja.displayText();
    texto.remove(u'.').remove(u'-');
    return texto.replace(u'_', u' ');
}

void selectar(QLineEdit* caja)
{
    caja->setFocus();
    caja->selectAll();
}

}  // namespace

bool TForm_Puntaje::enterRut()
{
    seguir(m_puntaje->buscarRut(textoRut(*ui->IngRutBox)));
    return false;
}

void TForm_Puntaje::buscarCliente()
{
    // The search screen is built on the first "+" and kept for later searches.
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    // Starts as true. elegirCliente receives !cancelada, so it hears that a customer was chosen
    // only if buscar clears this flag.
    bool cancelada = true;
    QString rut;
    m_busqueda->buscar(LlamadorBusqueda::Puntaje, cancelada, rut,
                       QStringLiteral("Puntaje - Búsqueda Cliente"));
    const Puntaje::Paso paso = m_puntaje->elegirCliente(rut, !cancelada);
    // A RUT kept without its leading zero still fills the box from the left.
    if (paso == Puntaje::Paso::IrANombre)
        ui->IngRutBox->setText(m_puntaje->rut().rightJustified(9, u'0'));
    seguir(paso);
}

bool TForm_Puntaje::confirmarDescuento()
{
    if (m_puntaje->confirmarDescuento(ui->Descuento->text()))
        return true;
    selectar(ui->Descuento);
    return false;
}

void TForm_Puntaje::aceptar()
{
    seguir(m_puntaje->aceptar(ui->Nombre->text(), ui->Descuento->text()));
}

void TForm_Puntaje::seguir(Puntaje::Paso paso)
{
    switch (paso) {
    case Puntaje::Paso::Quedarse:
        // Quedarse leaves the focus and the shown values as they are.
        break;
    case Puntaje::Paso::SeleccionarRut:
        mostrarCliente();
        selectar(ui->IngRutBox);
        break;
    case Puntaje::Paso::IrANombre:
        mostrarCliente();
        ui->Nombre->setFocus();
        break;
    case Puntaje::Paso::IrARut:
        ui->IngRutBox->setFocus();
        break;
    case Puntaje::Paso::SeleccionarDescuento:
        selectar(ui->Descuento);
        break;
    case Puntaje::Paso::Cerrar:
        // Cerrar is the only step that ends the dialog, and it does so as accepted.
        accept();
        break;
    }
}

// An existing customer's name is shown read-only on aqua; a new customer's is typed on white.
void TForm_Puntaje::mostrarCliente()
{
    // A name can only be marked editable once a customer is chosen and Puntaje reports it as not
    // existing; before any choice it stays read-only.
    const bool nuevo = m_puntaje->clienteElegido() && !m_puntaje->existente();
    ui->Nombre->setText(m_puntaje->nombre());
    MarcarEditable(ui->Nombre, nuevo);
    ui->Venta->setText(QString::number(m_puntaje->venta()));
    ui->Acumulado->setText(QString::number(m_puntaje->acumulado()));
    ui->Nuevo->setText(QString::number(m_puntaje->nuevo()));
}

}  // namespace abarrix
