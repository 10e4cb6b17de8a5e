#include "app/tavlo.h"
#include "net/portmapper.h"

#include <QApplication>

namespace {
// On X, Qt hands a window's new pixels to the server through shared memory,
// and before it paints again over pixels it handed over last it waits for
// the server to say it has read them: a round trip. Every received move
// repaints the very squares of the move before it and the history's newest
// rows, so each move would wait twice. Tavlo's repaints are small (a square,
// a row), and sent over the connection itself they need no such wait. Set
// only while the connection to the display is made, so that nothing Tavlo
// starts inherits it.
class SmallPaintsOverTheSocket {
public:
    SmallPaintsOverTheSocket() : chosen_(!qEnvironmentVariableIsSet(Name))
    {
        if (chosen_) qputenv(Name, "1");
    }
    void connected() const
    {
        if (chosen_) qunsetenv(Name);
    }

private:
    static constexpr const char* Name = "QT_XCB_NO_MITSHM";
    bool chosen_;
};
} // namespace

int main(int argc, char** argv)
{
    const SmallPaintsOverTheSocket paints;
    QApplication qapp(argc, argv);
    paints.connected();
    // The player's choices are kept in the desktop's usual place.
    Tavlo tavlo(protocol::GamePort, std::make_unique<Remembered>());
    tavlo.mapPort = !PortMapper::offOnCommandLine(QCoreApplication::arguments());
    tavlo.Start();
    return qapp.exec();
}
