// The dialog templates of the resource scripts, one function per group of
// dialogs, each writing its templates in the writer's language. The
// generator calls them all for every language the program and the Velka1
// plug-in carry.
#pragma once
#include "platform/win32/template_writer.h"

namespace korvanta {

// Language 115 and About 116.
void SystemDialogTemplates(TemplateWriter& out);
// Sound 109, speed 111, save settings 134, property 150, movie 157,
// barcode 145 and VS Unisystem 156.
void SettingsDialogTemplates(TemplateWriter& out);
// Keys 119, calibration 149, Create-NES 139, karaoke 146, tablet 148 and the
// debug console 152.
void DeviceDialogTemplates(TemplateWriter& out);
// Video mode 155.
void VideoDialogTemplates(TemplateWriter& out);

}  // namespace korvanta
