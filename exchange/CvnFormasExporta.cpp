#include "exchange/CvnFormasExporta.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/search/CvnCatUtilerias.h"
#include "platform/ui/TabOrder.h"

TFormaExporta::TFormaExporta(QWidget* parent, const char* nombre, const QString& titulo,
                             const QString& tituloLista)
    : QWidget(parent)
{
    setObjectName(QLatin1String(nombre));
    setWindowTitle(titulo);
    cuerpo_ = new QVBoxLayout(this);
    rdgSeleccionArchivos = GrupoExporta(this, "rdgSeleccionArchivos", tituloLista, {}, -1);
    cuerpo_->addWidget(rdgSeleccionArchivos);
}

void TFormaExporta::TerminaForma()
{
    OpcionesExporta(*this, *cuerpo_, rdgAppend, rdgFormatoExporta, btnExporta, btnSalir);
    connect(rdgSeleccionArchivos, &TGrupoRadio::Click, this, [this](int) { rdgSeleccionArchivosClick(); });
    connect(btnExporta, &QPushButton::clicked, this, [this] { btnExportaClick(); });
}

QString TFormaExporta::Seleccion() const { return rdgSeleccionArchivos->ItemSeleccionado(); }

void TFormaExporta::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void OrdenaTabVisual(QWidget& forma)
{
    ui::SetTabOrder(ui::VisualOrder(forma.layout()));
}

QString PrimeraPalabraExporta(const QString& texto)
{
    QString palabra;
    ObtienePalabra(texto.trimmed(), QStringLiteral(" "), 1, palabra);
    return palabra.trimmed();
}

TGrupoRadio* GrupoExporta(QWidget* padre, const char* nombre, const QString& titulo,
                          const QStringList& items, int indice)
{
    auto* g = new TGrupoRadio(padre);
    g->setObjectName(QLatin1String(nombre));
    g->setTitle(titulo);
    g->FijaItems(items);
    g->FijaItemIndex(indice);
    return g;
}

void OpcionesExporta(QWidget& forma, QVBoxLayout& layout, TGrupoRadio*& rdgAppend,
                     TGrupoRadio*& rdgFormatoExporta, QPushButton*& btnExporta,
                     QPushButton*& btnSalir)
{
    auto* opciones = new QHBoxLayout;
    rdgAppend = GrupoExporta(&forma, "rdgAppend", QStringLiteral(" Archivo de Exportación "),
                             {QStringLiteral("Agregar datos al archivo"), QStringLiteral("Remplazar el archivo")}, 1);
    rdgFormatoExporta = GrupoExporta(&forma, "rdgFormatoExporta", QStringLiteral("Formato de Exportación "),
                                     {QStringLiteral("Texto"), QStringLiteral("Excel")}, 1);
    rdgAppend->FijaColumnas(2);
    rdgFormatoExporta->FijaColumnas(2);
    opciones->addWidget(rdgAppend);
    opciones->addWidget(rdgFormatoExporta);
    layout.addLayout(opciones);
    auto* botones = new QHBoxLayout;
    // Alt+E and Alt+S belong to the program's menu
    btnExporta = new QPushButton(QStringLiteral("E&xportar"), &forma);
    btnExporta->setObjectName(QStringLiteral("btnExporta"));
    // outside a dialog a button takes Enter only when told
    btnExporta->setAutoDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"), &forma);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setShortcut(QKeySequence(Qt::Key_Escape));
    botones->addStretch();
    botones->addWidget(btnExporta);
    botones->addWidget(btnSalir);
    layout.addLayout(botones);
    QObject::connect(btnSalir, &QPushButton::clicked, &forma, &QWidget::close);
}
