#pragma once
// The notices (TFrmAviso) and message boxes a script recorded, in order.
#include <QStringList>

#include "platform/ui/DialogScript.h"

inline QStringList Avisos(const ui::testing::Script& script)
{
    QStringList r;
    for (const auto& rec : script.Records())
        if (rec.className == "TFrmAviso" || rec.kind == ui::testing::Kind::Message)
            r << rec.text.trimmed();
    return r;
}
