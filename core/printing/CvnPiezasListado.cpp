/*
 * Fills report items for the listings from plain values. The footer and the logo go straight into
 * the caller's band or report, while a text cell is returned for the caller to place; the one
 * outside state read is the global logo image.
 */
#include "core/printing/CvnPiezasListado.h"

#include "core/util/CvnTiposSucursal.h"

void LogoEmpresa(report::Band& banda, double ancho, double alto)
{
    if (gImagenLogo.isNull())
        return;
    report::Item logo;
    logo.kind = report::ItemKind::Image;
    logo.image = gImagenLogo;
    logo.width = ancho;
    logo.height = alto;
    banda.Add(logo);
}

void PieFechaHoja(report::Report& r)
{
    report::Band& piePagina = r.AddBand(report::BandKind::PageFooter, 18, QStringLiteral("PiePagina"));
    report::Item fecha;
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QStringLiteral("Fecha emisión:  ");
    fecha.width = 250;
    piePagina.Add(fecha);
    report::Item hoja;
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    hoja.text = QStringLiteral("Hoja:  ");
    // Left plus width meets the right edge of the content (700 wide gives 600 to 700), so the page
    // size and margins must be set before this call.
    hoja.left = r.page.ContentWidth() - 100;
    hoja.width = 100;
    hoja.align = report::Align::Right;
    piePagina.Add(hoja);
}

report::Item TextoListado(const QString& nombre, const QString& texto, double left, double ancho, double top,
                          report::Align alinea, bool negrita, double puntos)
{
    report::Item i;
    i.name = nombre;
    i.text = texto;
    i.left = left;
    i.width = ancho;
    i.top = top;
    i.align = alinea;
    i.font.bold = negrita;
    i.font.pointSize = puntos;
    // Exactly 9 points still gets the 14 box.
    i.height = puntos > 9 ? 18 : 14;
    return i;
}
