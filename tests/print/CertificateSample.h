// One individual with every slot of the certificate form filled with a value of its own, and
// the tax agent's settings, for the tests of the certificate print.
#pragma once

#include "Fixture.h"

#include <string>

namespace dv::test {

/// Adds the sample individual (marked, certificate number 12) with eight income and eight
/// deduction lines; returns its ID.
long long addSampleIndividual(Fixture &fx);
/// The agent's settings: an organisation unless company is false.
std::string writeSampleSettings(Fixture &fx, bool company = true, const std::string &font = "");

} // namespace dv::test
