// Zentrova desktop host.

#include "app/application.h"

int main(int argc, char** argv) {
  return zentrova::app::run_application(argc, argv);
}
