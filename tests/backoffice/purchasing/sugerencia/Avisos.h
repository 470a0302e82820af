#pragma once
// What the purchasing windows' tests read of the dialog seam.
#include <QStringList>

#include "platform/ui/DialogScript.h"

namespace test {

// The texts of the notices (MuestraAviso) a script answered, trimmed.
inline QStringList Avisos(const ui::testing::Script& script)
{
    QStringList textos;
    for (const ui::testing::Record& r : script.Records(ui::testing::Kind::Modal))
        if (r.className == QLatin1String("TFrmAviso"))
            textos << r.text.trimmed();
    return textos;
}

} // namespace test
