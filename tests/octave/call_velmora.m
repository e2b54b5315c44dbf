function [results, text] = call_velmora(c, nout)
  % Calls Velmora on case c asking for nout results (5 unless given) and
  % returns them in a cell, with everything the call printed. With nout = 0
  % the cell holds ans, the one result such a call hands back.
  if nargin < 2
    nout = 5;
  end
  inputs = velmora_inputs(c);
  results = cell(1, nout);
  if nout == 0
    text = evalc('Velmora(inputs{:});');
    results = {ans};
  else
    text = evalc('[results{:}] = Velmora(inputs{:});');
  end
end
