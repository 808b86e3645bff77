/*
 * Owns the application's single set of text-engine managers in one hidden object, installs each
 * through its setter so other code reaches it globally, and tears them down again.
 * CreateTextEngine builds and starts the font manager first, then colors, kerning, styles and
 * tabs; DestroyTextEngine clears each installed pointer before freeing its manager, fonts last.
 * g_engine is assigned only at the end, so the font-database and 15-second housekeeping handlers,
 * which both check it, see either nothing or a complete engine.
 */
#include "shell/TextEngine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <memory>

#include "model/Colors.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/StyleManager.h"
#include "model/Tabs.h"
#include "platform/QtFonts.h"
#include "shell/Application.h"

namespace {

struct TTextEngine {
  TQtFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
  std::unique_ptr<TColorManager> colors;
  std::unique_ptr<TKerningManager> kerning;
  std::unique_ptr<TStyleManager> styles;
  std::unique_ptr<TTabManager> tabs;
  QTimer* housekeeping = nullptr;
};

std::unique_ptr<TTextEngine> g_engine;

}  // namespace

void CreateTextEngine(QObject* owner) {
  auto e = std::make_unique<TTextEngine>();
  e->fonts = std::make_unique<TFontManager>(&e->platform);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    e->fonts->SetResolution(int32_t(std::lround(screen->logicalDotsPerInchY())));
  SetFontManager(e->fonts.get());
  e->fonts->StartUp();
  e->colors = std::make_unique<TColorManager>();
  SetColorManager(e->colors.get());
  e->kerning = std::make_unique<TKerningManager>();
  SetKerningManager(e->kerning.get());
  e->styles = std::make_unique<TStyleManager>();
  SetStyleManager(e->styles.get());
  e->tabs = std::make_unique<TTabManager>();
  SetTabManager(e->tabs.get());

  QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, owner, [] {
    if (g_engine) g_engine->fonts->Refresh();
  });
  e->housekeeping = new QTimer(owner);
  QObject::connect(e->housekeeping, &QTimer::timeout, owner, [] {
    TApplication* app = TApplication::Instance();
    if (g_engine && app && !app->StartingUp() && !app->Terminating()) g_engine->fonts->Housekeeping();
  });
  e->housekeeping->start(15000);
  g_engine = std::move(e);
}

void DestroyTextEngine() {
  if (!g_engine) return;
  TTextEngine& e = *g_engine;
  delete e.housekeeping;
  SetColorManager(nullptr);
  e.colors.reset();
  SetKerningManager(nullptr);
  e.kerning.reset();
  SetStyleManager(nullptr);
  e.styles.reset();
  SetTabManager(nullptr);
  e.tabs.reset();
  SetFontManager(nullptr);
  e.fonts.reset();
  g_engine.reset();
}
