/*
 * Resolves the type names before creating the Qt core application, so an unknown name exits with
 * status 2 without starting Qt. Only the association step runs while a QCoreApplication exists.
 */
#include "app/AssociateSwitch.h"

#include <QCoreApplication>
#include <cstdio>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "shell/AssociateFiles.h"

int RunAssociateSwitch(int argc, char** argv, const std::string& value) {
  std::vector<const TAssociationType*> types;
  try {
    types = AssociationTypesFor(value);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvelin: %s\n", DisplayText(e.what()).c_str());
    return 2;
  }
  QCoreApplication app(argc, argv);
  try {
    AssociateFiles(types);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvelin: %s\n", DisplayText(e.what()).c_str());
    return 1;
  }
  return 0;
}
