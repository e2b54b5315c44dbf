function inputs = velmora_inputs(c)
  % The inputs of case c in call order; c.extra, when present, holds inputs
  % to append after the thirteenth.
  inputs = {c.WS, c.DS, c.DC, c.TC, c.NW, c.ND, c.NC, c.ALPHA, c.BETA, ...
            c.N, c.NS, c.LAG, c.SEED};
  if isfield(c, 'extra')
    inputs = [inputs, c.extra];
  end
end
