#include "app/tavlo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    Tavlo tavlo;
    tavlo.Start();
    return qapp.exec();
}
