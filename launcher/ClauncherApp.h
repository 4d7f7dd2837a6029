/*
 * Declares the launcher's one application object, whose InitInstance runs the launcher dialog.
 */
#pragma once

#include "platform/Dialog.h"

class ClauncherApp : public Platform::Application {
public:
    ClauncherApp();
    bool InitInstance() override;
};

extern ClauncherApp theApp;
