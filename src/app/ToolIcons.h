// Pictures of the register window's tool buttons, drawn by the program.
#pragma once

#include <QIcon>

namespace dv::icons {

QIcon openCertificate();
QIcon addPerson();
QIcon deletePerson();
QIcon find();
QIcon settings();
QIcon check();
QIcon printCertificates();
QIcon printRegister();
QIcon toFile();

} // namespace dv::icons
