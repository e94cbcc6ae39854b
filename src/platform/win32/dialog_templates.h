// The dialog templates of the resource scripts, one function per group of
// dialogs, each writing its templates in the writer's language. The
// generator calls them all for every language the program and the Velka1
// plug-in carry.
#pragma once
#include "platform/win32/template_writer.h"

namespace korvanta {

// Language 115 and About 116.
void SystemDialogTemplates(TemplateWriter& out);
// Video mode 155.
void VideoDialogTemplates(TemplateWriter& out);

}  // namespace korvanta
