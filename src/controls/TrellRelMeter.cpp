/*
 * Replaces the range that the gain meter's constructor has just set.
 */
#include "controls/TrellRelMeter.h"

CTrellRelMeter::CTrellRelMeter(QWidget* parent) : CTrellGainMeter(parent) {
    low_ = -30;
    high_ = 15;
}
