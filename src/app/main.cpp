#include "app/tavlo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // The player's choices are kept in the desktop's usual place.
    Tavlo tavlo(protocol::GamePort, std::make_unique<Remembered>());
    // For whoever forwards the port by hand, or wants the router left alone.
    tavlo.mapPort = !QCoreApplication::arguments().contains(QStringLiteral("--no-port-mapping"));
    tavlo.Start();
    return qapp.exec();
}
