/*
 * Keeps the one current application in a file-wide pointer, set by the constructor, and runs its
 * start and end through RunApplication.
 */
#include "platform/Application.h"

namespace platform {

namespace {

Application* g_current = nullptr;

}  // namespace

Application::Application(const char* name, const ResourceTable& resources)
    : name_(name), resources_(resources) {
  g_current = this;
}

Application::~Application() {
  // Another object may have registered since; its entry must survive this destructor.
  if (g_current == this) g_current = nullptr;
}

bool Application::InitInstance() { return true; }

int Application::ExitInstance() { return 0; }

Application* Application::Current() { return g_current; }

std::string Application::LoadString(int id) const {
  const StringResource* found = resources_.FindString(id);
  // An entry with null text counts as missing, because a std::string must not be built from a null
  // pointer.
  return found != nullptr && found->text != nullptr ? found->text : "";
}

const IconResource* Application::LoadIcon(int id) const { return resources_.FindIcon(id); }

int RunApplication() {
  Application* app = Application::Current();
  if (app == nullptr) return 1;
  if (!app->InitInstance()) return 0;
  return app->ExitInstance();
}

}  // namespace platform
