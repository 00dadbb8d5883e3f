#ifndef LM_VRML_FIELDS_VRMLFIELDS_H
#define LM_VRML_FIELDS_VRMLFIELDS_H

// Every field value class.
#include "vrml/fields/VrmlField.h"
#include "vrml/fields/VrmlMFInt32.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlMFString.h"
#include "vrml/fields/VrmlMFTime.h"
#include "vrml/fields/VrmlMultiFloatField.h"
#include "vrml/fields/VrmlSFBool.h"
#include "vrml/fields/VrmlSFImage.h"
#include "vrml/fields/VrmlSFInt32.h"
#include "vrml/fields/VrmlSFNode.h"
#include "vrml/fields/VrmlSFString.h"
#include "vrml/fields/VrmlSFTime.h"
#include "vrml/fields/VrmlSingleFloatField.h"

#endif
