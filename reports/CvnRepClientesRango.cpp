/*
 * Builds the customer range, radio groups and check boxes for a report's parameter page and reads
 * them back later. The builders give the widgets object names, and the readers find them through
 * those names, so no pointers are kept between the two steps and a renamed widget is simply not
 * found. Readers answer for a missing widget with a neutral value. The customer range passes
 * through three stages: first word of the edit, number, and the decision whether the range
 * applies. RangoClientesValido should pass before the numbers are used, since the number readers
 * turn a bad word into 0.
 */
#include "reports/CvnRepClientesRango.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>

#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace reportes {

namespace {

// The edit may hold a number followed by more text, so "125 PEREZ" yields "125"; a missing edit
// yields an empty string.
QString PrimeraPalabra(const TfrmRepBase& f, const char* nombre)
{
    const auto* edit = f.findChild<QLineEdit*>(nombre);
    return edit ? ExtraeCampo(edit->text().trimmed(), " ", 1) : QString();
}

bool NumeroCliente(const QString& palabra, qint64& numero)
{
    // On failure numero is left as it was, which is why callers set it to 0 first.
    const std::optional<double> v = data::ParseTypedNumber(palabra, 0);
    if (!v)
        return false;
    numero = qint64(*v);
    return true;
}

} // namespace

void AgregaRangoClientes(TfrmRepBase& f, QBoxLayout& capa, const QString& titulo,
                         const QString& todos, bool conBusqueda)
{
    QCheckBox* caja = nullptr;
    QLineEdit* ini = nullptr;
    QLineEdit* fin = nullptr;
    auto* grupo = TfrmRepBase::RangoEdits(titulo, todos, caja, ini, fin);
    grupo->setObjectName("grbClientes");
    caja->setObjectName("cbxTodoCliente");
    ini->setObjectName("edtCteIni");
    fin->setObjectName("edtCteFin");
    capa.addWidget(grupo);
    if (conBusqueda) {
        // ticked again: the range is emptied
        QObject::connect(caja, &QCheckBox::toggled, grupo, [=](bool marcada) {
            if (marcada) {
                ini->clear();
                fin->clear();
            }
        });
        // F2 in a customer edit: the customer search from its first word,
        // with "F2 Consulta" while the edit has the focus
        QPointer<QStatusBar> barra = f.StBarCat;
        // The status bar is held through a QPointer, which turns null if the bar is destroyed, so
        // a late focus event does not touch a dead widget.
        BuscaConF2({ini, fin}, SeleccionaCliente, [barra](bool enfocado) {
            if (barra)
                MuestraAyudaConsulta(*barra, enfocado);
        });
    }
}

bool TodosClientes(const TfrmRepBase& f)
{
    const auto* caja = f.findChild<QCheckBox*>("cbxTodoCliente");
    return !caja || caja->isChecked();
}

QString ClienteInicial(const TfrmRepBase& f)
{
    return PrimeraPalabra(f, "edtCteIni");
}

QString ClienteFinal(const TfrmRepBase& f)
{
    return PrimeraPalabra(f, "edtCteFin");
}

qint64 NumeroClienteInicial(const TfrmRepBase& f)
{
    qint64 n = 0;
    NumeroCliente(ClienteInicial(f), n);
    return n;
}

qint64 NumeroClienteFinal(const TfrmRepBase& f)
{
    qint64 n = 0;
    NumeroCliente(ClienteFinal(f), n);
    return n;
}

bool FiltraClientes(const TfrmRepBase& f)
{
    return !TodosClientes(f) && !ClienteInicial(f).isEmpty() && !ClienteFinal(f).isEmpty();
}

bool RangoClientesValido(const TfrmRepBase& f)
{
    if (!FiltraClientes(f))
        return true;
    // Stops at the first bad word, so one message appears even when both ends are wrong.
    for (const QString& palabra : {ClienteInicial(f), ClienteFinal(f)}) {
        qint64 numero = 0;
        if (!NumeroCliente(palabra, numero)) {
            ui::Message(QString::fromUtf8("Número de cliente inválido: ") + palabra);
            return false;
        }
    }
    return true;
}

TGrupoRadio* AgregaOpciones(QBoxLayout& capa, const QString& nombre, const QString& titulo,
                            const QStringList& items, int indice)
{
    auto* grupo = new TGrupoRadio;
    grupo->setObjectName(nombre);
    grupo->setTitle(titulo);
    grupo->FijaItems(items);
    grupo->FijaItemIndex(indice);
    capa.addWidget(grupo);
    return grupo;
}

int Opcion(const TfrmRepBase& f, const QString& nombre)
{
    const auto* grupo = f.findChild<TGrupoRadio*>(nombre);
    // -1 stands for a missing group, apart from the item indexes that start at 0.
    return grupo ? grupo->ItemIndex() : -1;
}

QCheckBox* AgregaCasilla(QBoxLayout& capa, const QString& nombre, const QString& texto,
                         bool marcada)
{
    auto* caja = new QCheckBox(texto);
    caja->setObjectName(nombre);
    caja->setChecked(marcada);
    capa.addWidget(caja);
    return caja;
}

bool Marcada(const TfrmRepBase& f, const QString& nombre)
{
    const auto* caja = f.findChild<QCheckBox*>(nombre);
    // isHidden is true for a box hidden explicitly, not for one whose page is merely not on
    // screen, so a ticked box still counts while its page is closed.
    return caja && caja->isChecked() && !caja->isHidden();
}

} // namespace reportes
