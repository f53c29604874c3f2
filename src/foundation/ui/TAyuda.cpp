/*
 * Builds the help map dialog, in which each menu label is indexed by its EtiquetaMapa value. On
 * every showing the labels are recoloured from ResaltadoAyuda for the current context code.
 * MostrarAyuda reuses the map that a screen already owns, or creates it as that screen's child. It
 * then sets the context and opens the map through Pantalla::abrir, so the caller is hidden
 * meanwhile. The about box is created on its first request and kept.
 */
#include "foundation/ui/TAyuda.h"

#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "foundation/ui/TFrm_Acerca.h"
#include "ui_TAyuda.h"

namespace abarrix {

namespace {

QColor colorDe(ColorMapa color)
{
    switch (color) {
    case ColorMapa::Azul: return QColor(0x00, 0x00, 0x80);
    case ColorMapa::Amarillo: return QColor(0xFF, 0xFF, 0x00);
    case ColorMapa::Blanco: break;
    }
    // Blanco, and any value not handled above, falls back to white.
    return Qt::white;
}

}  // namespace

TAyuda::TAyuda(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TAyuda>()), m_ctx(ctx)
{
    ui->setupUi(this);
    using E = EtiquetaMapa;
    const std::pair<E, QLabel*> etiquetas[] = {
        {E::MenuPrincipal, ui->Lbl_MenuPrincipal}, {E::SalaVentas, ui->Lbl_SalaVentas},
        {E::Ventas, ui->Lbl_Ventas},               {E::ModificaPrecios, ui->Lbl_ModificaPrecios},
        {E::CancelaDeuda, ui->Lbl_CancelaDeuda},   {E::AjustesCaja, ui->Lbl_AjustesCaja},
        {E::Bodega, ui->Lbl_Bodega},               {E::Compras, ui->Lbl_Compras},
        {E::Traspasos, ui->Lbl_Traspasos},         {E::AjusteStock, ui->Lbl_AjusteStock},
        {E::Mantencion, ui->Lbl_Mantencion},       {E::Productos, ui->Lbl_Productos},
        {E::Proveedores, ui->Lbl_Proveedores},     {E::Clientes, ui->Lbl_Clientes},
        {E::Operadores, ui->Lbl_Operadores},       {E::CambioClave, ui->Lbl_CambioClave},
        {E::Impuestos, ui->Lbl_Impuestos},         {E::Margenes, ui->Lbl_Margenes},
        {E::ActivacionProductos, ui->Lbl_ActivacionProductos},
        {E::Familias, ui->Lbl_Familias},           {E::Informes, ui->Lbl_Informes},
    };
    // Each EtiquetaMapa value below kEtiquetasMapa needs an entry in the table, since resaltar
    // reads every slot of the array.
    for (const auto& [cual, label] : etiquetas)
        m_etiquetas[static_cast<int>(cual)] = label;

    AplicarFuentes(this, ctx);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    setPalette(fondo);
    setAutoFillBackground(true);

    connect(ui->Acerca, &QPushButton::clicked, this, &TAyuda::acercaDe);
    connect(ui->Salir, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Salir);
}

TAyuda::~TAyuda() = default;

QLabel* TAyuda::etiqueta(EtiquetaMapa etiqueta) const
{
    return m_etiquetas[static_cast<int>(etiqueta)];
}

void TAyuda::showEvent(QShowEvent* event)
{
    // Colours are set before the base showEvent, so the labels appear already highlighted.
    resaltar();
    QDialog::showEvent(event);
}

void TAyuda::resaltar()
{
    const ResaltadoMapa resaltado = ResaltadoAyuda(m_contexto);
    for (int i = 0; i < kEtiquetasMapa; ++i) {
        QLabel* label = m_etiquetas[i];
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colorDe(resaltado.color(static_cast<EtiquetaMapa>(i))));
        label->setPalette(palette);
        // Only the text colour marks the place; the label stays transparent over the teal window.
        label->setAutoFillBackground(false);
    }
}

void TAyuda::acercaDe()
{
    if (!m_acerca)
        m_acerca = std::make_unique<TFrm_Acerca>(m_ctx, this);
    m_acerca->exec();
}

void MostrarAyuda(Pantalla& desde, AppContext& ctx, int contexto)
{
    // Only a map created by this screen is reused, not one belonging to a child of it.
    auto* ayuda = desde.findChild<TAyuda*>(QString(), Qt::FindDirectChildrenOnly);
    if (!ayuda)
        ayuda = new TAyuda(ctx, &desde);
    ayuda->setContexto(contexto);
    desde.abrir(*ayuda);
}

}  // namespace abarrix
