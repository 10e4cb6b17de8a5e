#include "app/tavlo.h"
#include "net/portmapper.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // The player's choices are kept in the desktop's usual place.
    Tavlo tavlo(protocol::GamePort, std::make_unique<Remembered>());
    tavlo.mapPort = !PortMapper::offOnCommandLine(QCoreApplication::arguments());
    tavlo.Start();
    return qapp.exec();
}
